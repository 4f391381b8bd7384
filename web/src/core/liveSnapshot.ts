import { useEffect, useState } from "react";
import { accountApi, mellixApi } from "./api";
import { followSnapshot } from "./followSnapshot";
import type { AuthStatus, ToneAssistantState } from "./types";

type Subscribe<T> = (handler: (value: T) => void) => () => void;

/**
 * The last value the page heard of each snapshot. A view that comes back starts
 * from it, so it does not blank out while its own fetch is on the way.
 */
const lastHeard = new Map<unknown, unknown>();

/** The latest value of a core snapshot for as long as the view holds it; undefined until the page first knows it. */
export function liveSnapshot<T>(subscribe: Subscribe<T>, fetch: () => Promise<T>): T | undefined {
  const [value, setValue] = useState(() => lastHeard.get(subscribe) as T | undefined);
  useEffect(
    () =>
      followSnapshot(subscribe, fetch, (next) => {
        lastHeard.set(subscribe, next);
        setValue(() => next);
      }),
    [subscribe, fetch],
  );
  return value;
}

// The library is large and read by several views at once: they share the page's one copy.
export { liveLibraryStatus } from "./libraryStatusStore";
export const liveAuthStatus = (): AuthStatus | undefined => liveSnapshot(accountApi.onAuth, accountApi.getAuth);
export const liveMellixState = (): ToneAssistantState | undefined => liveSnapshot(mellixApi.onState, mellixApi.getState);
