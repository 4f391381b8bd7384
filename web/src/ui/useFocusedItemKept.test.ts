import { describe, expect, it } from "vitest";
import { rangeKeeping } from "./useFocusedItemKept";

// Items 10 to 14 on screen, two more drawn on each side.
const range = { startIndex: 10, endIndex: 14, overscan: 2, count: 100 };
const drawn = [8, 9, 10, 11, 12, 13, 14, 15, 16];

describe("rangeKeeping", () => {
  it.each([
    ["nothing kept", [-1], drawn],
    ["a kept item already drawn", [12], drawn],
    ["a kept item above the screen", [2], [2, ...drawn]],
    ["a kept item below the screen", [60], [...drawn, 60]],
    ["two kept items, one of them twice", [60, 2, 60], [2, ...drawn, 60]],
    ["an index beyond the list", [100], drawn],
  ])("%s", (_, kept, expected) => {
    expect(rangeKeeping(range, kept)).toEqual(expected);
  });
});
