import { describe, expect, it } from "vitest";
import type { ToneCategory, UserTone } from "../../../core/types";
import { shelfTexts, shelfTones, type ShelfSource } from "./shelfSource";

const userTone = (id: string, isFavorited: boolean, categoryId: string | null) => ({ id, isFavorited, categoryId }) as UserTone;
const tones = [userTone("a", true, null), userTone("b", false, "c1"), userTone("c", true, "c1"), userTone("d", false, null)];
const categories = [{ id: "c1", name: "Blues" }] as ToneCategory[];

describe("shelf source", () => {
  it.each([
    { source: { kind: "favorites" }, ids: ["a", "c"], label: "Favorites" },
    { source: { kind: "uncategorized" }, ids: ["a", "d"], label: "Uncategorized" },
    { source: { kind: "category", id: "c1" }, ids: ["b", "c"], label: "Blues" },
    { source: { kind: "category", id: "gone" }, ids: [], label: "Category" },
  ] as { source: ShelfSource; ids: string[]; label: string }[])("$label keeps $ids in library order", ({ source, ids, label }) => {
    expect(shelfTones(tones, source).map((tone) => tone.id)).toEqual(ids);
    expect(shelfTexts(source, categories).label).toBe(label);
  });

  it("a deleted category reads as an empty category", () => {
    expect(shelfTexts({ kind: "category", id: "gone" }, categories).emptyTitle).toBe("Nothing in this category");
  });
});
