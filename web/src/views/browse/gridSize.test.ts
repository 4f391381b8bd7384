import { describe, expect, it } from "vitest";
import { cloudGridMeasure, cloudGridPageSize } from "./gridSize";
import { compactNumber } from "./compactNumber";

describe("cloudGridPageSize", () => {
  it("measures a 1000 × 700 area as 4 columns of 238 × 229.875 in 3 rows", () => {
    expect(cloudGridMeasure(1000, 700)).toEqual({ columns: 4, cardWidth: 238, cardHeight: 229.875, rows: 3, pageSize: 12 });
  });

  it.each([
    { width: 1000, height: 700, size: 12 },
    { width: 300, height: 200, size: 8 },
    { width: 3000, height: 2000, size: 60 },
    { width: 0, height: 500, size: 20 },
    { width: 500, height: -1, size: 20 },
  ])("$width × $height gives $size", ({ width, height, size }) => {
    expect(cloudGridPageSize(width, height)).toBe(size);
  });
});

describe("compactNumber", () => {
  it.each([
    [0, "0"],
    [999, "999"],
    [1234, "1.2K"],
    [15000, "15K"],
    [2_500_000, "2.5M"],
  ])("%d reads %s", (value, text) => {
    expect(compactNumber(value)).toBe(text);
  });
});
