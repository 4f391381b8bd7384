import { useSyncExternalStore } from "react";

export type Listener = () => void;

export interface Store<T> {
  get(): T;
  /** Replaces the record and tells every listener, in the order they subscribed. */
  set(next: T): void;
  /** Merges the changed fields into a copy of the record. */
  update(change: Partial<T>): void;
  subscribe(listener: Listener): () => void;
}

/** A module-level record, replaced whole on each change, with a synchronous listener set. */
export function createStore<T extends object>(initial: T): Store<T> {
  let state = initial;
  const listeners = new Set<Listener>();
  const store: Store<T> = {
    get: () => state,
    set(next) {
      state = next;
      for (const listener of [...listeners]) listener();
    },
    update: (change) => store.set({ ...state, ...change }),
    subscribe(listener) {
      // A wrapper per subscription, so one function subscribed twice is removed once per call.
      const entry: Listener = () => listener();
      listeners.add(entry);
      return () => void listeners.delete(entry);
    },
  };
  return store;
}

/** Reads a store in a component and re-renders on each change. */
export function useStore<T extends object>(store: Store<T>): T {
  return useSyncExternalStore(store.subscribe, store.get, store.get);
}
