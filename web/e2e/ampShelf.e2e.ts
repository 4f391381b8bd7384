import { describe, expect, it } from "vitest";
import { argsOf, library, navItem, openBoard, tonePayload, userTone, withSlot } from "./ampFixture";
import { countDrawnElements } from "./drawnElements";
import type { OpenOptions, OpenPage } from "./fixture";
import { wordLayouts } from "./wordLayout";

const favourites = (count: number) => Array.from({ length: count }, (_, n) => userTone(`u${n + 1}`, `Fav ${n + 1}`));
const withTones = (count: number) => ({ answers: { library_status: { value: library({ tones: favourites(count) }) } } });
const sentNames = async (app: OpenPage) => (await argsOf(app, "durud_send_tone")).map((args) => args.name);
const masterSends = async (app: OpenPage) =>
  (await argsOf(app, "durud_send_parameter")).filter((args) => args.dspId === "Twin" && args.index === 4).map((args) => args.value);

const shelfCard = (app: OpenPage, place: number) => app.page.locator(`[data-slot=tone-shelf] li[aria-posinset="${place}"] [data-slot=shelf-card]`);

/** Scrolls the shelf's row until the card at the place (from 1) is in view, or to the end. */
async function scrollShelfTo(app: OpenPage, place: number | "end") {
  await app.page.locator("[data-slot=tone-shelf] ul").evaluate((row, at) => {
    const scroller = row.parentElement!;
    scroller.scrollLeft = at === "end" ? scroller.scrollWidth : (at - 1) * 220;
  }, place);
  if (place !== "end") await shelfCard(app, place).waitFor();
}

/** Moves a range input the way a drag does: one input event per value, in one task. */
const slide = (app: OpenPage, values: number[]) =>
  app.page.getByRole("slider", { name: "Master volume" }).evaluate((input: HTMLInputElement, all) => {
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    for (const value of all) {
      setValue.call(input, String(value));
      input.dispatchEvent(new Event("input", { bubbles: true }));
    }
  }, values);

describe("tone shelf", () => {
  it.each([
    { count: 3, sent: ["Fav 2"] },
    { count: 1, sent: [] },
  ])("Ctrl+2 with a list of $count plays $sent, collapsed", async ({ count, sent }) => {
    const app = await openBoard(undefined, withTones(count));
    await expect.poll(() => app.page.locator("[data-slot=shelf-count]").innerText()).toBe(String(count));
    await app.page.keyboard.press("Control+2");
    await expect.poll(() => sentNames(app)).toEqual(sent);
  });

  it("gives key caps to the first nine cards only and marks the board's tone", async () => {
    const app = await openBoard(undefined, withTones(10));
    await app.page.keyboard.press("Control+j");
    await shelfCard(app, 2).click();
    await expect.poll(() => shelfCard(app, 2).getAttribute("data-current")).toBe("true");
    await scrollShelfTo(app, 10);
    expect(await shelfCard(app, 9).locator("kbd").allInnerTexts()).toEqual(["Ctrl", "9"]);
    expect(await shelfCard(app, 10).locator("kbd").count()).toBe(0);
    await app.screenshot("amp-shelf-open-light");
  });

  it("shows what an empty source holds and switches to a category", async () => {
    const categories = [{ id: "c1", name: "Blues", iconName: "guitars", colorKey: "blue", createdAt: 1 }];
    const tones = [userTone("u1", "Slow", { isFavorited: false, categoryId: "c1" })];
    const app = await openBoard(undefined, { colorScheme: "dark", answers: { library_status: { value: library({ tones, categories }) } } });
    await app.page.getByRole("button", { name: "Expand tone shelf" }).first().click();
    await app.page.getByText("No favorites yet").waitFor();
    await expect.poll(() => app.page.locator("[data-slot=shelf-count]").innerText()).toBe("None");
    await app.page.getByRole("button", { name: "Favorites" }).click();
    await app.page.getByRole("menuitem", { name: "Blues" }).click();
    await expect.poll(() => app.page.locator("[data-slot=shelf-card]").innerText()).toContain("Slow");
    await app.screenshot("amp-shelf-open-dark");
  });
});

describe("a shelf of thousands of tones", () => {
  const many = 3000;
  // The library arrives once the Durud view is open: the Library view, current at start, does not draw it.
  async function openBoardWithMany(options: OpenOptions = {}) {
    const app = await openBoard(undefined, options);
    await app.emit("library:status", library({ tones: favourites(many) }));
    await expect.poll(() => app.page.locator("[data-slot=shelf-count]").innerText()).toBe(String(many));
    return app;
  }
  const focusedPlace = (app: OpenPage) => app.page.evaluate(() => document.activeElement?.closest("li")?.getAttribute("aria-posinset"));

  it("draws no card while collapsed and a bounded row when open, and every card can be reached", async () => {
    const app = await openBoardWithMany();
    const cards = app.page.locator("[data-slot=shelf-card]");
    expect(await cards.count()).toBe(0);
    await app.page.keyboard.press("Control+j");
    await shelfCard(app, 1).waitFor();
    const drawnAtFirst = await cards.count();
    expect(drawnAtFirst).toBeLessThan(20);
    expect(await app.page.locator("[data-slot=tone-shelf] li").first().getAttribute("aria-setsize")).toBe(String(many));

    // Focused, the last card drawn comes into view with the cards after it; Tab goes on to the next.
    await cards.last().focus();
    await shelfCard(app, drawnAtFirst + 1).waitFor();
    await app.page.keyboard.press("Tab");
    await expect.poll(() => focusedPlace(app)).toBe(String(drawnAtFirst + 1));
    await scrollShelfTo(app, "end");
    await shelfCard(app, many).click();
    await expect.poll(() => sentNames(app)).toEqual([`Fav ${many}`]);
    expect(await cards.count()).toBeLessThan(20);
  });

  it("a knob step redraws no part of the shelf; playing a tone redraws only the card it marks", async () => {
    const app = await openBoardWithMany({ beforePage: countDrawnElements });
    const drawn = () => app.page.evaluate(() => ({ shelf: window.__drawnCount!("tone-shelf"), cards: window.__drawnCount!("shelf-card") }));
    await app.page.keyboard.press("Control+j");
    await shelfCard(app, 3).waitFor();
    const gain = app.page.getByRole("slider", { name: "Gain" });
    await gain.focus();
    const before = await drawn();
    await app.page.keyboard.press("ArrowUp");
    await expect.poll(() => argsOf(app, "durud_send_parameter")).toHaveLength(1);
    expect(await drawn()).toEqual(before);

    await gain.blur();
    await app.page.keyboard.press("Control+3");
    await expect.poll(() => shelfCard(app, 3).getAttribute("data-current")).toBe("true");
    expect(await drawn()).toEqual({ shelf: before.shelf + 1, cards: before.cards + 1 });
  });

  it("keeps its source and its place while the board stays, and starts again from Favorites after a view switch", async () => {
    const categories = [{ id: "c1", name: "Blues", iconName: "guitars", colorKey: "blue", createdAt: 1 }];
    const tones = Array.from({ length: 40 }, (_, n) => userTone(`b${n + 1}`, `Blues ${n + 1}`, { isFavorited: false, categoryId: "c1" }));
    const app = await openBoard(undefined, { answers: { library_status: { value: library({ tones, categories }) } } });
    await app.page.keyboard.press("Control+j");
    await app.page.getByRole("button", { name: "Favorites" }).click();
    await app.page.getByRole("menuitem", { name: "Blues" }).click();
    await shelfCard(app, 1).waitFor();
    await scrollShelfTo(app, "end");
    await shelfCard(app, 40).waitFor();

    // Collapsed and opened again, the shelf is where it was.
    await app.page.keyboard.press("Control+j");
    await app.page.keyboard.press("Control+j");
    await shelfCard(app, 40).waitFor();
    expect(await shelfCard(app, 1).count()).toBe(0);

    await navItem(app, "library").click();
    await navItem(app, "amp").click();
    await app.page.getByRole("button", { name: "Expand tone shelf" }).first().waitFor();
    await app.page.getByRole("button", { name: "Favorites" }).waitFor();
    expect(await app.page.locator("[data-slot=shelf-count]").innerText()).toBe("None");
  });
});

describe("tone shelf names", () => {
  // Thirteen liked ToneHarbor tones, imported: their names differ only at the end.
  const harbor = Array.from({ length: 13 }, (_, n) => userTone(`h${n + 1}`, `Harbor Tone ${n + 1}`, { cloudId: `cloud-${n + 1}` }));

  it.each([980, 1280])("at %i px each card shows its whole name, and its tooltip on hover and focus has it too", async (width) => {
    const app = await openBoard(undefined, { viewport: { width, height: 720 }, answers: { library_status: { value: library({ tones: harbor }) } } });
    await app.page.clock.resume();
    await app.page.keyboard.press("Control+j");
    const cards = app.page.locator("[data-slot=shelf-card]");
    await expect.poll(() => app.page.locator("[data-slot=shelf-body]").evaluate((body) => body.clientHeight)).toBeGreaterThan(72);
    // The cards in the page from the start of the row, and then from its end: all of them, by their place.
    const brokenWords = async () => {
      const places = await cards.evaluateAll((all) => all.map((card) => card.closest("li")!.getAttribute("aria-posinset")));
      const words = await wordLayouts(cards);
      return Object.fromEntries(places.map((place, index) => [place, words[index]!.filter((word) => word.cut || word.lines !== 1)]));
    };
    const atStart = await brokenWords();
    await app.screenshot(`amp-shelf-names-${width}`);
    await scrollShelfTo(app, "end");
    await shelfCard(app, harbor.length).waitFor();
    expect({ ...atStart, ...(await brokenWords()) }).toEqual(Object.fromEntries(harbor.map((_, index) => [String(index + 1), []])));

    const tooltip = app.page.locator("[data-slot=tooltip-content]:not([data-state=closed])");
    await shelfCard(app, 10).hover();
    await expect.poll(() => tooltip.textContent()).toBe("Harbor Tone 10");
    await app.page.mouse.move(0, 0);
    await shelfCard(app, 11).focus();
    await expect.poll(() => tooltip.textContent()).toBe("Harbor Tone 11");
  });
});

describe("volume", () => {
  it("mute at 0.7 sends 0 and unmute sends 0.7 again", async () => {
    const app = await openBoard();
    await app.page.getByRole("button", { name: "Mute" }).click();
    await app.page.clock.runFor(150);
    await app.page.getByRole("button", { name: "Unmute" }).click();
    await app.page.clock.runFor(150);
    await expect.poll(() => masterSends(app)).toEqual([0, 0.7]);
  });

  it("fast slider moves send at most one change per 150 ms and end on the last value", async () => {
    const app = await openBoard();
    await slide(app, [0.1, 0.2, 0.3]);
    await expect.poll(() => masterSends(app)).toEqual([0.1]);
    await app.page.clock.runFor(149);
    expect(await masterSends(app)).toEqual([0.1]);
    await app.page.clock.runFor(1);
    await expect.poll(() => masterSends(app)).toEqual([0.1, 0.3]);
  });

  it("coming back to the view while muted starts unmuted at level 0 with the crossed-out speaker", async () => {
    const app = await openBoard();
    await app.page.getByRole("button", { name: "Mute" }).click();
    await navItem(app, "library").click();
    await navItem(app, "amp").click();
    const mute = app.page.getByRole("button", { name: "Mute" });
    expect(await mute.locator("[data-icon=muted]").count()).toBe(1);
    await mute.click();
    await app.page.getByRole("button", { name: "Unmute" }).click();
    await app.page.clock.runFor(300);
    expect(await masterSends(app)).toEqual([0]);
  });

  it("an amp slot with fewer than five parameters has only the gate button; the bar reads Current Tone", async () => {
    const app = await openBoard(tonePayload("Thin", withSlot(3, ["Twin", [0.5, 0.5, 0.5, 0.5]])));
    const pill = app.page.locator("[data-slot=volume-pill]");
    expect(await pill.getByRole("button").count()).toBe(1);
    expect(await pill.getByRole("slider").count()).toBe(0);
    await navItem(app, "library").click();
    await expect.poll(() => app.page.locator("[data-slot=now-playing]").innerText()).toContain("Current Tone");
  });

  it("the gate button switches the gate off and tells how to switch it on", async () => {
    const app = await openBoard();
    const gate = app.page.getByRole("button", { name: "Noise gate" });
    const tooltips = app.page.locator("[data-slot=tooltip-content]");
    // A pointer leaving the button while the click's closed tooltip still fades out counts as heading for that
    // tooltip; the test leaves once it has gone, as a hand would after a click.
    const tooltipAfterHover = async () => {
      await expect.poll(() => tooltips.count()).toBe(0);
      await app.page.mouse.move(0, 0);
      await gate.hover();
      await app.page.clock.runFor(300);
      return tooltips.first().innerText();
    };
    expect(await tooltipAfterHover()).toBe("Disable noise gate");
    await gate.click();
    await expect.poll(() => gate.getAttribute("aria-pressed")).toBe("true");
    expect(await tooltipAfterHover()).toBe("Noise gate disabled — click to re-enable");
    expect((await argsOf(app, "durud_send_parameter")).filter((args) => args.dspId === "bias.noisegate")).toEqual([
      { dspId: "bias.noisegate", index: 0, value: 0 },
      { dspId: "bias.noisegate", index: 1, value: 0 },
    ]);
  });
});

describe("now-playing bar", () => {
  it("names the tone in Library and Browse, sets the volume and opens the Durud view", async () => {
    const app = await openBoard();
    await navItem(app, "browse").click();
    const bar = app.page.locator("[data-slot=now-playing]");
    expect(await bar.innerText()).toContain("Warm\nBlack Duo");
    await slide(app, [0.4]);
    await expect.poll(() => masterSends(app)).toEqual([0.4]);
    await bar.getByRole("button", { name: /Warm/ }).click();
    await app.page.locator("[data-slot=board]").waitFor();
    expect(await bar.count()).toBe(0);
  });
});
