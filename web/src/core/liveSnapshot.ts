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

export const liveLibraryStatus = (): LibraryStatus | undefined => liveSnapshot(libraryApi.onStatus, libraryApi.getStatus);
export const liveAuthStatus = (): AuthStatus | undefined => liveSnapshot(accountApi.onAuth, accountApi.getAuth);
export const liveMellixState = (): ToneAssistantState | undefined => liveSnapshot(mellixApi.onState, mellixApi.getState);
