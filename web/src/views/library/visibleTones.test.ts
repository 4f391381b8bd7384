import { describe, expect, it } from "vitest";
import { libraryStatus, userTone } from "./testTones";
import { railCounts, visibleRecents, visibleTones, type Rail, type SortOrder } from "./visibleTones";
import type { LibrarySort } from "../../core/types";

const tones = [
  userTone("a", { name: "beta", createdAt: 10, updatedAt: 30, categoryId: "rock" }),
  userTone("b", { name: "Alpha", createdAt: 30, updatedAt: 10, isFavorited: true }),
  userTone("c", { name: "gamma", createdAt: 20, updatedAt: 20, categoryId: "jazz", isFavorited: true }),
  userTone("d", { name: "álpha", createdAt: 20, updatedAt: 30 }),
];
const categories = [
  { id: "rock", name: "Rock", iconName: "guitars", colorKey: "red" },
  { id: "jazz", name: "Smooth Jazz", iconName: "guitars", colorKey: "blue" },
];
const ids = (list: { id: string }[]) => list.map((tone) => tone.id);

describe("visible tones", () => {
  it.each([
    { sort: "name", order: "forward", expected: ["b", "d", "a", "c"] },
    { sort: "name", order: "reverse", expected: ["c", "a", "b", "d"] },
    { sort: "dateAdded", order: "forward", expected: ["b", "c", "d", "a"] },
    { sort: "dateAdded", order: "reverse", expected: ["a", "c", "d", "b"] },
    { sort: "lastUpdated", order: "forward", expected: ["a", "d", "c", "b"] },
    { sort: "lastUpdated", order: "reverse", expected: ["b", "c", "a", "d"] },
  ] as { sort: LibrarySort; order: SortOrder; expected: string[] }[])("$sort $order", ({ sort, order, expected }) => {
    expect(ids(visibleTones(libraryStatus({ tones, categories, sort }), "all", "", order))).toEqual(expected);
  });

  it.each([
    { rail: "favorites", query: "", expected: ["b", "c"] },
    { rail: "uncategorized", query: "", expected: ["b", "d"] },
    { rail: { categoryId: "rock" }, query: "", expected: ["a"] },
    { rail: "all", query: "smooth", expected: ["c"] },
    { rail: "all", query: "rock", expected: ["a"] },
    { rail: "all", query: "alp", expected: ["b"] },
    { rail: "favorites", query: "jazz", expected: ["c"] },
  ] as { rail: Rail; query: string; expected: string[] }[])("rail $rail with query '$query'", ({ rail, query, expected }) => {
    expect(ids(visibleTones(libraryStatus({ tones, categories, sort: "name" }), rail, query, "forward"))).toEqual(expected);
  });

  it("counts every rail and gives empty categories 0", () => {
    const counts = railCounts(libraryStatus({ tones, categories: [...categories, { id: "none", name: "Empty", iconName: "", colorKey: "" }] }));
    expect(counts).toMatchObject({ all: 4, favorites: 2, uncategorized: 2, recents: 0 });
    expect([...counts.byId]).toEqual([["rock", 1], ["jazz", 1], ["none", 0]]);
  });

  it("filters recents by name in the core's order", () => {
    const recents = ["Warm", "Cold", "warmer"].map((name) => ({ name, payload: tones[0].payload }));
    expect(visibleRecents(libraryStatus({ recents }), "warm").map((tone) => tone.name)).toEqual(["Warm", "warmer"]);
  });
});
