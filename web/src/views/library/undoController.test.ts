import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createUndoController } from "./undoController";

describe("undo controller", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("shows an action for 6 s", () => {
    const undo = createUndoController();
    undo.register("Deleted 1 tone", async () => {});
    vi.advanceTimersByTime(5999);
    expect(undo.store.get().current?.message).toBe("Deleted 1 tone");
    vi.advanceTimersByTime(1);
    expect(undo.store.get().current).toBeNull();
  });

  it("gives a newer action its own 6 s; the older action's timer leaves it alone", () => {
    const undo = createUndoController();
    undo.register("first", async () => {});
    const first = undo.store.get().current!.id;
    vi.advanceTimersByTime(4000);
    undo.register("second", async () => {});
    undo.dismiss(first);
    vi.advanceTimersByTime(2000);
    expect(undo.store.get().current?.message).toBe("second");
    vi.advanceTimersByTime(4000);
    expect(undo.store.get().current).toBeNull();
  });

  it("a hold pauses the showing, which resumes with the time that was left", () => {
    const undo = createUndoController();
    undo.register("Deleted 1 tone", async () => {});
    vi.advanceTimersByTime(2000);
    undo.hold(true);
    vi.advanceTimersByTime(60_000);
    undo.hold(true);
    expect(undo.store.get().current?.message).toBe("Deleted 1 tone");
    undo.hold(false);
    vi.advanceTimersByTime(3999);
    expect(undo.store.get().current?.message).toBe("Deleted 1 tone");
    vi.advanceTimersByTime(1);
    expect(undo.store.get().current).toBeNull();
  });

  it("a new action shows for its own 6 s though the one before was held", () => {
    const undo = createUndoController();
    undo.register("first", async () => {});
    vi.advanceTimersByTime(1000);
    undo.hold(true);
    undo.register("second", async () => {});
    undo.hold(false);
    vi.advanceTimersByTime(5999);
    expect(undo.store.get().current?.message).toBe("second");
    vi.advanceTimersByTime(1);
    expect(undo.store.get().current).toBeNull();
  });

  it("undo clears the action before its reverse finishes and runs it once", async () => {
    const undo = createUndoController();
    let finish!: () => void;
    const reverse = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    undo.register("Renamed to “x”", reverse);
    undo.undo();
    expect(undo.store.get().current).toBeNull();
    undo.undo();
    expect(reverse).toHaveBeenCalledTimes(1);
    finish();
  });

  it("dismiss without an id always clears", () => {
    const undo = createUndoController();
    undo.register("x", async () => {});
    undo.dismiss();
    expect(undo.store.get().current).toBeNull();
  });
});
