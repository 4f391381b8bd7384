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
