import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { App } from "./App";
import { installFakeShell, type FakeShell } from "./test-shell";

let shell: FakeShell | undefined;
afterEach(() => {
  cleanup();
  shell?.remove();
});

const summary = () => screen.getByText((_, element) => element?.getAttribute("data-slot") === "library-summary");

describe("App", () => {
  it.each([
    { name: "shows the answer of library_status", answer: { ok: true as const, value: { tones: [{}, {}] } }, text: "Your library holds 2 tones." },
    { name: "counts one tone in the singular", answer: { ok: true as const, value: { tones: [{}] } }, text: "Your library holds 1 tone." },
    { name: "shows a failure's text unchanged", answer: { ok: false as const, error: "The library file is damaged." }, text: "The library file is damaged." },
  ])("$name", async ({ answer, text }) => {
    shell = installFakeShell({ library_status: answer });
    render(<App />);
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it("keeps an event that arrived before the command's answer", async () => {
    let answer!: (reply: { ok: true; value: unknown }) => void;
    shell = installFakeShell({ library_status: new Promise((resolve) => (answer = resolve)) });
    render(<App />);
    await act(async () => shell!.emit("library:status", { tones: [{}, {}, {}] }));
    await act(async () => answer({ ok: true, value: { tones: [] } }));
    expect(summary().textContent).toBe("Your library holds 3 tones.");
  });
});
