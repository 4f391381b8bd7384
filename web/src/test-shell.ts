// A stand-in for the shell's message handler, for tests of code that calls
// the core: answers each command from a table and records every call.

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

export interface FakeShell {
  calls: { cmd: string; args: Record<string, unknown> }[];
  emit(name: string, payload: unknown): void;
  remove(): void;
}

export function installFakeShell(answers: Record<string, Answer | Promise<Answer>>): FakeShell {
  const calls: FakeShell["calls"] = [];
  window.webkit = {
    messageHandlers: {
      brindmoor: {
        postMessage: async (message) => {
          calls.push(message);
          const answer = (await answers[message.cmd]) ?? { ok: false, error: `Unknown command ${message.cmd}.` };
          return answer.ok ? { ok: true, json: JSON.stringify(answer.value) } : answer;
        },
      },
    },
  };
  return {
    calls,
    emit: (name, payload) => window.__brindmoorEvent?.(name, JSON.stringify(payload)),
    remove: () => {
      delete window.webkit;
    },
  };
}
