import { listen, type EventHandler, type Unlisten } from "../bridge";

/**
 * Subscribes to several core events at once and answers at once with a
 * function that ends them all. Registration is asynchronous: a registration
 * that completes after the end is ended at once and never delivers.
 */
export function subscribeEvents(entries: [event: string, handler: EventHandler<never>][]): Unlisten {
  let ended = false;
  const registered: Unlisten[] = [];
  for (const [event, handler] of entries) {
    void listen(event, (payload) => {
      if (!ended) (handler as EventHandler<unknown>)(payload);
    }).then((unlisten) => {
      if (ended) unlisten();
      else registered.push(unlisten);
    });
  }
  return () => {
    ended = true;
    registered.splice(0).forEach((unlisten) => unlisten());
  };
}
