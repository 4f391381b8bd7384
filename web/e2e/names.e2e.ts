// Names in the smallest window the program opens with the sidebar open: they
// break between words only, and a name cut short keeps the whole of it in a tooltip.
import { describe, expect, it } from "vitest";
import { longNames, openBoard } from "./ampFixture";
import { tones } from "./libraryData";
import { openLibrary } from "./libraryPage";
import { wordLayouts } from "./wordLayout";

const SMALLEST = { width: 800, height: 600 };

describe("at 800×600 with the sidebar open", () => {
  it("board tiles break their model names at spaces and end a word too long with an ellipsis", async () => {
    const { names, payload } = longNames;
    const app = await openBoard(payload, { viewport: SMALLEST });
    const words = (await wordLayouts(app.page.locator("[data-slot=tile-name]"))).flat();
    expect(words.map((word) => word.word)).toEqual(names.flatMap((name) => name.split(" ")));
    expect(words.filter((word) => word.lines !== 1)).toEqual([]);
    expect(words.filter((word) => word.cut && !word.ellipsis)).toEqual([]);
    const tiles = app.page.locator("[data-slot=tile]");
    expect(await tiles.evaluateAll((all) => all.map((tile) => tile.getAttribute("title")))).toEqual(names);
    await app.screenshot("names-board-tiles-800");
  });

  it("library cards show each name's words whole, on two lines, with the whole name as the tooltip", async () => {
    const app = await openLibrary();
    await app.page.setViewportSize(SMALLEST);
    const words = await wordLayouts(app.page.locator("[data-slot=tone-name]"));
    expect(words.map((name) => name.filter((word) => word.cut || word.lines !== 1))).toEqual(tones.map(() => []));
    const cards = app.page.locator("[data-slot=tone-card]");
    expect(await cards.evaluateAll((all) => all.map((card) => card.querySelector("button[title]")?.getAttribute("title")))).toEqual(
      tones.map((tone) => tone.name),
    );
    await app.screenshot("names-library-cards-800");
  });
});
