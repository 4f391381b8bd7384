import { act, cleanup, render, screen } from "@testing-library/react";
import { memo } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeShell, type FakeShell } from "../test-shell";
import { shareUnchanged } from "./shareUnchanged";
import type { LibraryStatus, ToneCategory, ToneRefDto, UserTone } from "./types";

let shell: FakeShell | undefined;
afterEach(() => {
  cleanup();
  shell?.remove();
  shell = undefined;
});

const payload = (gain: number) => ({ bpm: null, loudness: null, extraGain: null, sigpath: [{ active: true, dspId: "Plexi", params: [{ index: 0, value: gain }] }], meta: { name: "", icon: "", description: "", version: "", id: "" } });
const tone = (id: string, name: string, gain = 0.5) => ({ id, name, createdAt: 1, updatedAt: 1, payload: payload(gain), ampCategory: "crunch", isFavorited: false, sourceMetaId: "", cloudId: null, cloudUpdatedAt: null, categoryId: null }) as UserTone;
const category = (id: string, name: string) => ({ id, name, iconName: "folder", colorKey: "gray" }) as ToneCategory;
const recent = (name: string, userToneId: string | null) => ({ name, payload: payload(0.5), userToneId, cloudToneId: null }) as ToneRefDto;
const status = (tones: UserTone[], change: Partial<LibraryStatus> = {}): LibraryStatus => ({ tones, categories: [category("c1", "Rock")], recents: [recent("A", "a")], sort: "lastUpdated", lastError: null, notice: null, ...change });
// What the core sends is parsed text: nothing of it is shared with what the page holds.
const fresh = <T,>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

describe("shareUnchanged", () => {
  it("keeps every unchanged tone, category and recent by content, wherever it moved", () => {
    const before = status([tone("a", "A"), tone("b", "B"), tone("c", "C")], { recents: [recent("A", "a"), recent("B", "b")] });
    const after = shareUnchanged(before, fresh(status([tone("b", "Bee"), tone("c", "C"), tone("a", "A")], { recents: [recent("C", "c"), recent("A", "a"), recent("B", "b")] })));
    expect(after.tones[1]).toBe(before.tones[2]);
    expect(after.tones[2]).toBe(before.tones[0]);
    expect(after.tones[0]).not.toBe(before.tones[1]);
    expect(after.tones[0].name).toBe("Bee");
    expect(after.tones[0].payload).toBe(before.tones[1].payload);
    expect(after.categories).toBe(before.categories);
    expect(after.recents.slice(1)).toEqual(before.recents);
    expect(after.recents[1]).toBe(before.recents[0]);
  });

  it.each([
    { name: "a tone's payload", change: (s: LibraryStatus) => (s.tones[0].payload.sigpath[0].params[0].value = 0.6) },
    { name: "a tone deleted", change: (s: LibraryStatus) => s.tones.pop() },
    { name: "the order", change: (s: LibraryStatus) => s.tones.reverse() },
    { name: "the last error", change: (s: LibraryStatus) => (s.lastError = "The disk is full.") },
    { name: "a category's name", change: (s: LibraryStatus) => (s.categories[0].name = "Jazz") },
  ])("a status that differs in $name is a new status", ({ change }) => {
    const before = status([tone("a", "A"), tone("b", "B")]);
    const next = fresh(before);
    change(next);
    const after = shareUnchanged(before, next);
    expect(after).not.toBe(before);
    expect(after).toEqual(next);
  });

  it("a status equal to the previous one is the previous one", () => {
    const before = status([tone("a", "A"), tone("b", "B")]);
    expect(shareUnchanged(before, fresh(before))).toBe(before);
  });
});

/** A fresh copy of the page's modules, so that nothing was heard before the test. */
async function freshStore() {
  vi.resetModules();
  return (await import("./liveSnapshot")).liveLibraryStatus;
}

describe("the library status store", () => {
  it("gives every view the one fetched status, and a view that comes later fetches nothing", async () => {
    shell = installFakeShell({ library_status: { ok: true, value: status([tone("a", "A")]) } });
    const liveLibraryStatus = await freshStore();
    const Names = ({ id }: { id: string }) => <p data-testid={id}>{liveLibraryStatus()?.tones.map((t) => t.name).join() ?? "none"}</p>;
    const first = render(<><Names id="library" /><Names id="shelf" /></>);
    await act(async () => {});
    expect([screen.getByTestId("library").textContent, screen.getByTestId("shelf").textContent]).toEqual(["A", "A"]);
    first.unmount();

    await act(async () => shell!.emit("library:status", status([tone("a", "A"), tone("b", "B")])));
    render(<Names id="browse" />);
    expect(screen.getByTestId("browse").textContent).toBe("A,B");
    expect(shell.calls.filter((call) => call.cmd === "library_status")).toHaveLength(1);
  });

  it("an event that comes before the fetch's answer wins over it", async () => {
    let answer!: (reply: { ok: true; value: unknown }) => void;
    shell = installFakeShell({ library_status: new Promise((resolve) => (answer = resolve)) });
    const liveLibraryStatus = await freshStore();
    const Count = () => <p data-testid="count">{liveLibraryStatus()?.tones.length ?? "none"}</p>;
    render(<Count />);
    await act(async () => shell!.emit("library:status", status([tone("a", "A"), tone("b", "B")])));
    await act(async () => answer({ ok: true, value: status([]) }));
    expect(screen.getByTestId("count").textContent).toBe("2");
  });

  it("a failed fetch leaves nothing until the first event", async () => {
    shell = installFakeShell({ library_status: { ok: false, error: "no" } });
    const liveLibraryStatus = await freshStore();
    const Count = () => <p data-testid="count">{liveLibraryStatus()?.tones.length ?? "none"}</p>;
    render(<Count />);
    await act(async () => {});
    expect(screen.getByTestId("count").textContent).toBe("none");
    await act(async () => shell!.emit("library:status", status([tone("a", "A")])));
    expect(screen.getByTestId("count").textContent).toBe("1");
  });

  it("a change to one tone redraws that tone's card only, and a status with no change redraws nothing", async () => {
    shell = installFakeShell({ library_status: new Promise(() => {}) });
    const liveLibraryStatus = await freshStore();
    const drawn: string[] = [];
    const Card = memo(function Card({ tone }: { tone: UserTone }) {
      drawn.push(tone.name);
      return <li>{tone.name}</li>;
    });
    let views = 0;
    const Library = () => {
      views += 1;
      return <ul>{liveLibraryStatus()?.tones.map((t) => <Card key={t.id} tone={t} />)}</ul>;
    };
    render(<Library />);
    const tones = [tone("a", "A"), tone("b", "B"), tone("c", "C")];
    await act(async () => shell!.emit("library:status", status(tones)));
    expect(drawn).toEqual(["A", "B", "C"]);

    drawn.length = 0;
    await act(async () => shell!.emit("library:status", status([tone("b", "Bee"), tones[0], tones[2]])));
    expect(drawn).toEqual(["Bee"]);

    const viewsBefore = views;
    await act(async () => shell!.emit("library:status", status([tone("b", "Bee"), tones[0], tones[2]])));
    expect(views).toBe(viewsBefore);
  });
});
