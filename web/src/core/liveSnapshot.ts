import { useEffect, useState } from "react";
import { accountApi, mellixApi } from "./api";
import { followSnapshot } from "./followSnapshot";
import type { AuthStatus, ToneAssistantState } from "./types";

type Subscribe<T> = (handler: (value: T) => void) => () => void;

/**
 * The last value the page heard of each snapshot, and the scope it was heard in. A view that
 * comes back in the same scope starts from it, so it does not blank out while its own fetch is on the way.
 */
const lastHeard = new Map<unknown, { scope: unknown; value: unknown }>();

/**
 * The latest value of a core snapshot for as long as the view holds it; undefined until the page
 * first knows it. A value heard in another scope (another account's, say) is never given.
 */
export function liveSnapshot<T>(subscribe: Subscribe<T>, fetch: () => Promise<T>, scope?: unknown): T | undefined {
  const [heard, setHeard] = useState(() => lastHeard.get(subscribe) as { scope: unknown; value: T } | undefined);
  useEffect(
    () =>
      followSnapshot(subscribe, fetch, (value) => {
        const next = { scope, value };
        lastHeard.set(subscribe, next);
        setHeard(() => next);
      }),
    [subscribe, fetch, scope],
  );
  return heard && heard.scope === scope ? heard.value : undefined;
}

// The library is large and read by several views at once: they share the page's one copy.
export { liveLibraryStatus } from "./libraryStatusStore";
export const liveAuthStatus = (): AuthStatus | undefined => liveSnapshot(accountApi.onAuth, accountApi.getAuth);
/** The assistant's state as heard while `account` was signed in. */
export const liveMellixState = (account: string | null): ToneAssistantState | undefined =>
  liveSnapshot(mellixApi.onState, mellixApi.getState, account);
