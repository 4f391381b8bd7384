import { useEffect, useState } from "react";
import { accountApi, libraryApi, mellixApi } from "./api";
import type { AuthStatus, LibraryStatus, ToneAssistantState } from "./types";

type Subscribe<T> = (handler: (value: T) => void) => () => void;

/**
 * Follows a core snapshot: every event replaces the value; the one fetch is
 * taken only while no event has come. After `end`, nothing more is delivered.
 */
export function followSnapshot<T>(subscribe: Subscribe<T>, fetch: () => Promise<T>, deliver: (value: T) => void) {
  let ended = false;
  let heard = false;
  const unsubscribe = subscribe((value) => {
    if (ended) return;
    heard = true;
    deliver(value);
  });
  fetch().then(
    (value) => {
      if (!ended && !heard) deliver(value);
    },
    () => {},
  );
  return () => {
    ended = true;
    unsubscribe();
  };
}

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

export const liveLibraryStatus = (): LibraryStatus | undefined => liveSnapshot(libraryApi.onStatus, libraryApi.getStatus);
export const liveAuthStatus = (): AuthStatus | undefined => liveSnapshot(accountApi.onAuth, accountApi.getAuth);
/** The assistant's state as heard while `account` was signed in. */
export const liveMellixState = (account: string | null): ToneAssistantState | undefined =>
  liveSnapshot(mellixApi.onState, mellixApi.getState, account);
