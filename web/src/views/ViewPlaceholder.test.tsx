import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeShell, type FakeShell } from "../test-shell";
import { ViewPlaceholder } from "./ViewPlaceholder";

let shell: FakeShell | undefined;
afterEach(() => {
  cleanup();
  shell?.remove();
});

const summary = () => screen.getByText((_, element) => element?.getAttribute("data-slot") === "library-summary");
const tones = (count: number) => ({ tones: Array.from({ length: count }, () => ({})) });

describe("view placeholder", () => {
  it.each([
    { name: "shows the answer of library_status", count: 2, text: "Your library holds 2 tones." },
    { name: "counts one tone in the singular", count: 1, text: "Your library holds 1 tone." },
    { name: "counts no tones in the plural", count: 0, text: "Your library holds 0 tones." },
  ])("$name", async ({ count, text }) => {
    shell = installFakeShell({ library_status: { ok: true, value: tones(count) } });
    render(<ViewPlaceholder view="library" title="Library" />);
    expect(await screen.findByText(text)).toBeTruthy();
  });

  it("keeps an event that arrived before the command's answer", async () => {
    let answer!: (reply: { ok: true; value: unknown }) => void;
    shell = installFakeShell({ library_status: new Promise((resolve) => (answer = resolve)) });
    render(<ViewPlaceholder view="library" title="Library" />);
    await act(async () => shell!.emit("library:status", tones(3)));
    await act(async () => answer({ ok: true, value: tones(0) }));
    expect(summary().textContent).toBe("Your library holds 3 tones.");
  });
});
