// The shell's bridge as the page sees it, installed before the page's own
// scripts: answers per command (a value, an error text, or held until the
// test releases it), every call recorded, and events emitted on request.

export type FakeAnswer = { value: unknown } | { error: string } | { hold: true };

export interface FakeBridgeConfig {
  answers: Record<string, FakeAnswer>;
  storage: Record<string, string>;
  withBridge: boolean;
}

interface Call {
  cmd: string;
  args: Record<string, unknown>;
}

declare global {
  interface Window {
    __fakeBridge?: {
      calls: Call[];
      answers: Record<string, FakeAnswer>;
      release(cmd: string, answer: FakeAnswer): void;
      releaseFirst(cmd: string, answer: FakeAnswer): void;
    };
  }
}

/** Runs inside the page; serialised by Playwright, so it uses nothing from outside. */
export function installFakeBridge(config: FakeBridgeConfig) {
  document.addEventListener("securitypolicyviolation", (event) =>
    console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`),
  );
  if (!sessionStorage.getItem("fake-bridge-storage")) {
    sessionStorage.setItem("fake-bridge-storage", "set");
    for (const [key, value] of Object.entries(config.storage)) localStorage.setItem(key, value);
  }
  if (!config.withBridge) return;

  type Reply = { ok: true; json: string } | { ok: false; error: string };
  const reply = (answer: FakeAnswer): Reply =>
    "error" in answer ? { ok: false, error: answer.error } : { ok: true, json: JSON.stringify("value" in answer ? answer.value : null) };
  const held = new Map<string, ((reply: Reply) => void)[]>();
  const fallback = (cmd: string): FakeAnswer =>
    cmd === "plugin:window|is_maximized" ? { value: false } : cmd.startsWith("plugin:") || cmd === "ui_log" ? { value: null } : { error: `Command ${cmd} not found.` };

  const bridge = {
    calls: [] as Call[],
    answers: config.answers,
    release(cmd: string, answer: FakeAnswer) {
      held.get(cmd)?.splice(0).forEach((resolve) => resolve(reply(answer)));
    },
    /** Answers only the oldest held call of the command. */
    releaseFirst(cmd: string, answer: FakeAnswer) {
      held.get(cmd)?.shift()?.(reply(answer));
    },
  };
  window.__fakeBridge = bridge;
  window.webkit = {
    messageHandlers: {
      brindmoor: {
        postMessage(message) {
          bridge.calls.push(JSON.parse(JSON.stringify(message)));
          const answer = bridge.answers[message.cmd] ?? fallback(message.cmd);
          if ("hold" in answer) {
            return new Promise<Reply>((resolve) => held.set(message.cmd, [...(held.get(message.cmd) ?? []), resolve]));
          }
          return Promise.resolve(reply(answer));
        },
      },
    },
  };
}
