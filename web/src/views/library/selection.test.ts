import { describe, expect, it } from "vitest";
import { actionTarget, clickOutcome, emptySelection, type Selection } from "./selection";

const plain = { shiftKey: false, ctrlKey: false, metaKey: false };
const shift = { ...plain, shiftKey: true };
const ctrl = { ...plain, ctrlKey: true };
const visible = ["a", "b", "c", "d", "e"];
const selection = (ids: string[], anchor: string | null): Selection => ({ ids: new Set(ids), anchor });

describe("click rule", () => {
  it.each([
    { name: "plain click, nothing selected, plays", held: emptySelection, id: "b", keys: plain, ids: null, anchor: null },
    { name: "plain click with a selection toggles", held: selection(["a"], "a"), id: "b", keys: plain, ids: ["a", "b"], anchor: "b" },
    { name: "plain click on a selected tone deselects it", held: selection(["a", "b"], "a"), id: "b", keys: plain, ids: ["a"], anchor: "b" },
    { name: "ctrl-click with nothing selected toggles", held: emptySelection, id: "c", keys: ctrl, ids: ["c"], anchor: "c" },
    { name: "shift-click selects the range, keeping others and the anchor", held: selection(["e", "b"], "b"), id: "d", keys: shift, ids: ["e", "b", "c", "d"], anchor: "b" },
    { name: "shift-click upwards selects the range", held: selection(["d"], "d"), id: "b", keys: shift, ids: ["d", "b", "c"], anchor: "d" },
    { name: "shift-click with a hidden anchor toggles only", held: selection(["x"], "x"), id: "c", keys: shift, ids: ["x", "c"], anchor: "c" },
    { name: "shift-click without an anchor toggles", held: emptySelection, id: "c", keys: shift, ids: ["c"], anchor: "c" },
  ])("$name", ({ held, id, keys, ids, anchor }) => {
    const outcome = clickOutcome(held, id, keys, visible);
    if (ids === null) return expect(outcome).toEqual({ kind: "play" });
    expect(outcome.kind).toBe("select");
    if (outcome.kind !== "select") return;
    expect([...outcome.selection.ids].sort()).toEqual([...ids].sort());
    expect(outcome.selection.anchor).toBe(anchor);
  });

  it.each([
    { name: "a selected tone acts on the visible selection", id: "b", ids: ["a", "b"], clears: true },
    { name: "an unselected tone acts alone", id: "c", ids: ["c"], clears: false },
  ])("$name", ({ id, ids, clears }) => {
    const held = selection(["a", "b", "hidden"], "a");
    expect(actionTarget(id, held, [{ id: "a" }, { id: "b" }])).toEqual({ ids, clearsSelection: clears });
  });
});
