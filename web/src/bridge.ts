// The page's only way to reach the core: named commands with JSON arguments,
// answered with a JSON result or an error text, and named events with a JSON
// payload. The shell installs a message handler called "brindmoor" that
// answers each posted call with { ok: true, json } (the result as JSON text,
// which costs the page one parse however large it is) or { ok: false, error }.

export type JsonValue =
  | null
  | boolean
  | number
  | string
  | JsonValue[]
  | { [key: string]: JsonValue };

type HeldEvent = [name: string, payloadJson: string];

type CallReply = { ok: true; json: string } | { ok: false; error: string };

interface MessageHandler {
  postMessage(message: { cmd: string; args: Record<string, unknown> }): Promise<CallReply>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, MessageHandler | undefined> };
    __brindmoorEvent?: (name: string, payloadJson: string) => void;
    /** Events that reached the page before its scripts ran, kept there by the shell. */
    __brindmoorHeldEvents?: HeldEvent[];
  }
}

const HANDLER_NAME = "brindmoor";
const NO_SHELL = "The Brindmoor core is not reachable from this page.";

function messageHandler(): MessageHandler | undefined {
  return window.webkit?.messageHandlers?.[HANDLER_NAME];
}

/** Start-up benchmarks read this mark: the moment the page first heard back from the core. */
export const FIRST_ANSWER_MARK = "brindmoor:first-answer";

function markFirstAnswer(): void {
  if (performance.getEntriesByName(FIRST_ANSWER_MARK).length === 0) performance.mark(FIRST_ANSWER_MARK);
}

/** Calls a core command; resolves with its result, rejects with its error text. */
export async function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const handler = messageHandler();
  if (!handler) throw NO_SHELL;
  const reply = await handler.postMessage({ cmd, args });
  markFirstAnswer();
  if (reply.ok) return JSON.parse(reply.json) as T;
  throw reply.error;
}

export type EventHandler<T> = (payload: T) => void;
export type Unlisten = () => void;

const listeners = new Map<string, Set<EventHandler<unknown>>>();

function dispatch(name: string, payloadJson: string): void {
  const handlers = listeners.get(name);
  if (!handlers || handlers.size === 0) return;
  let payload: unknown;
  try {
    payload = JSON.parse(payloadJson);
  } catch {
    console.error(`[bridge] dropped event ${name}: payload is not JSON`);
    return;
  }
  for (const handler of [...handlers]) {
    try {
      handler(payload);
    } catch (error) {
      console.error(`[bridge] listener of ${name} failed`, error);
    }
  }
}

// The page's modules subscribe while its script runs. Events that came before
// that (kept by the document) or while it runs wait, and are delivered in order
// once all of it has run: the first microtask after it.
const waiting: HeldEvent[] = window.__brindmoorHeldEvents ?? [];
delete window.__brindmoorHeldEvents;
window.__brindmoorEvent = (name, payloadJson) => {
  waiting.push([name, payloadJson]);
};
queueMicrotask(() => {
  window.__brindmoorEvent = dispatch;
  for (const [name, payloadJson] of waiting.splice(0)) dispatch(name, payloadJson);
});

/**
 * Subscribes to a core event. Resolves once the subscription is in place with
 * a function that ends it; ending it twice is harmless.
 */
export async function listen<T = unknown>(event: string, handler: EventHandler<T>): Promise<Unlisten> {
  let handlers = listeners.get(event);
  if (!handlers) {
    handlers = new Set();
    listeners.set(event, handlers);
  }
  // A wrapper per subscription, so one handler listening twice ends each
  // subscription on its own.
  const entry: EventHandler<unknown> = (payload) => handler(payload as T);
  handlers.add(entry);
  return () => {
    handlers.delete(entry);
  };
}
