import { afterEach, describe, expect, it, vi } from "vitest";
import { invoke, listen } from "./bridge";
import { installFakeShell, type FakeShell } from "./test-shell";

let shell: FakeShell | undefined;
afterEach(() => shell?.remove());

describe("invoke", () => {
  it.each([
    { name: "answers the command's JSON result", answer: { ok: true as const, value: { tones: [1, 2] } }, expected: { tones: [1, 2] } },
    { name: "answers null for a command without a result", answer: { ok: true as const, value: null }, expected: null },
  ])("$name", async ({ answer, expected }) => {
    shell = installFakeShell({ library_status: answer });
    await expect(invoke("library_status")).resolves.toEqual(expected);
  });

  it("rejects with the core's error text unchanged", async () => {
    shell = installFakeShell({ library_save_tone: { ok: false, error: "Could not save the library." } });
    await expect(invoke("library_save_tone", { name: "x" })).rejects.toBe("Could not save the library.");
  });

  it("sends the command name and its camelCase arguments, an empty object when none", async () => {
    shell = installFakeShell({ a: { ok: true, value: null }, b: { ok: true, value: null } });
    await invoke("a", { sourceMetaId: null, name: "Warm" });
    await invoke("b");
    expect(shell.calls).toEqual([
      { cmd: "a", args: { sourceMetaId: null, name: "Warm" } },
      { cmd: "b", args: {} },
    ]);
  });

  it("rejects with a sentence when the page runs outside the program", async () => {
    await expect(invoke("library_status")).rejects.toBe("The Brindmoor core is not reachable from this page.");
  });

  it("lets answers arrive in any order", async () => {
    let answerSlow!: (answer: { ok: true; value: unknown }) => void;
    shell = installFakeShell({
      slow: new Promise((resolve) => (answerSlow = resolve)),
      fast: { ok: true, value: "fast" },
    });
    const slow = invoke("slow");
    await expect(invoke("fast")).resolves.toBe("fast");
    answerSlow({ ok: true, value: "slow" });
    await expect(slow).resolves.toBe("slow");
  });
});

describe("listen", () => {
  it("hands each listener the parsed payload of its own event only", async () => {
    shell = installFakeShell({});
    const status = vi.fn();
    const auth = vi.fn();
    const stop = [await listen("library:status", status), await listen("pg:auth", auth)];
    shell.emit("library:status", { tones: [] });
    shell.emit("durud:amp-contact", null);
    expect(status).toHaveBeenCalledExactlyOnceWith({ tones: [] });
    expect(auth).not.toHaveBeenCalled();
    stop.forEach((unlisten) => unlisten());
  });

  it("ends one subscription without ending another of the same handler", async () => {
    shell = installFakeShell({});
    const handler = vi.fn();
    const first = await listen("library:status", handler);
    const second = await listen("library:status", handler);
    first();
    first();
    shell.emit("library:status", 1);
    expect(handler).toHaveBeenCalledTimes(1);
    second();
    shell.emit("library:status", 2);
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it("keeps delivering to other listeners when one throws or the payload is not JSON", async () => {
    shell = installFakeShell({});
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    const good = vi.fn();
    const stop = [
      await listen("e", () => {
        throw new Error("boom");
      }),
      await listen("e", good),
    ];
    window.__brindmoorEvent?.("e", "{not json");
    shell.emit("e", "ok");
    expect(good).toHaveBeenCalledExactlyOnceWith("ok");
    stop.forEach((unlisten) => unlisten());
    quiet.mockRestore();
  });
});
