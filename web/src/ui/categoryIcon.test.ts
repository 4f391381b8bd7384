import { FolderIcon, GuitarIcon } from "lucide-react";
import { describe, expect, it } from "vitest";
import { categoryIconNames } from "../core/catalogue";
import { categoryIcon } from "./categoryIcon";

describe("category icons", () => {
  it("shows the folder for a name outside the list", () => expect(categoryIcon("rocket")).toBe(FolderIcon));
  it("shows one guitar for both guitar names", () => expect([categoryIcon("guitars"), categoryIcon("guitars.fill")]).toEqual([GuitarIcon, GuitarIcon]));
  it("has a glyph of its own for every offered name but the folder", () => {
    const withoutFolder = categoryIconNames.filter((name) => name !== "folder.fill");
    expect(withoutFolder.filter((name) => categoryIcon(name) === FolderIcon)).toEqual([]);
  });
});
