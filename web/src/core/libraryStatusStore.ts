import { useSyncExternalStore } from "react";
import { libraryApi } from "./api";
import { followSnapshot } from "./followSnapshot";
import { shareUnchanged } from "./shareUnchanged";
import { createStore } from "./store";
import type { LibraryStatus } from "./types";

// The page's one copy of the library status. A view that mounts reads what the
// page already holds, so switching views neither fetches nor parses the whole
// library again: the page follows "library:status" once, from the first view
// that reads it for as long as the page lives, and fetches it once.
const latest = createStore<{ status?: LibraryStatus }>({});
let following = false;

function take(next: LibraryStatus): void {
  const status = shareUnchanged(latest.get().status, next);
  if (status !== latest.get().status) latest.set({ status });
}

function subscribe(listener: () => void): () => void {
  if (!following) {
    following = true;
    followSnapshot(libraryApi.onStatus, libraryApi.getStatus, take);
  }
  return latest.subscribe(listener);
}

const current = () => latest.get().status;

/** The library status the page last heard, for every view alike; undefined until the page first hears one. */
export const liveLibraryStatus = (): LibraryStatus | undefined => useSyncExternalStore(subscribe, current, current);
