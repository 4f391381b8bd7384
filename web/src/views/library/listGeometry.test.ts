import { describe, expect, it } from "vitest";
import { listGeometry, movedIndex } from "./listGeometry";

describe("list geometry", () => {
  // Inner width = width less 32 px of padding; cards 16 px apart.
  it.each([
    { width: 980, columns: 4 }, // 200 px cards
    { width: 560, columns: 3 }, // a third less 32 px is 144 px
    { width: 400, columns: 2 }, // never under 140 px
    { width: 150, columns: 1 }, // never wider than the list
  ])("a grid $width px wide has $columns columns that fill it", ({ width, columns }) => {
    const grid = listGeometry("grid", width);
    expect(grid.columns).toBe(columns);
    expect(columns * grid.itemWidth + (columns - 1) * 16).toBeCloseTo(width - 32);
  });

  it("a list has one column of rows", () => {
    expect(listGeometry("list", 980)).toMatchObject({ columns: 1, itemWidth: 948 });
  });
});

describe("keyboard moves", () => {
  // Ten items in a grid of four columns: lines 0–3, 4–7, 8–9.
  it.each([
    { key: "ArrowRight", from: 3, to: 4 },
    { key: "ArrowLeft", from: 0, to: null },
    { key: "ArrowDown", from: 1, to: 5 },
    { key: "ArrowDown", from: 6, to: 9 }, // onto the shorter last line
    { key: "ArrowDown", from: 9, to: null },
    { key: "ArrowUp", from: 2, to: null },
    { key: "ArrowUp", from: 9, to: 5 },
    { key: "Home", from: 7, to: 0 },
    { key: "End", from: 0, to: 9 },
    { key: "Enter", from: 0, to: null },
  ])("$key from $from goes to $to", ({ key, from, to }) => {
    expect(movedIndex(key, from, 10, 4)).toBe(to);
  });

  it("a list moves up and down only", () => {
    expect([movedIndex("ArrowRight", 0, 10, 1), movedIndex("ArrowDown", 0, 10, 1), movedIndex("ArrowUp", 0, 10, 1)]).toEqual([null, 1, null]);
  });
});
