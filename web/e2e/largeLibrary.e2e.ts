// A library of thousands of tones: the page holds only the items near the
// screen, and the keyboard, a range selection, the search and a return to the
// view still reach every tone.
import { describe, expect, it } from "vitest";
import type { OpenPage } from "./fixture";
import { library, userTone } from "./libraryData";
import { openLibrary, openTone } from "./libraryPage";

const COUNT = 3000;
const nameOf = (index: number) => `Tone ${String(index).padStart(4, "0")}`;
const many = Array.from({ length: COUNT }, (_, index) => userTone(`t${index}`, nameOf(index), index % 2 ? "rock" : null));
const LAST = nameOf(COUNT - 1);
// A screenful and a few lines around it, in either layout.
const AT_MOST_DRAWN = 120;

const items = (app: OpenPage) => app.page.locator("[data-slot=tone-list] [role=listitem]");
const focusedTone = (app: OpenPage) =>
  app.page.evaluate(() => {
    const item = document.activeElement?.closest("[role=listitem]");
    return { name: document.activeElement?.getAttribute("aria-label"), place: item?.getAttribute("aria-posinset"), of: item?.getAttribute("aria-setsize") };
  });
const shownOnScreen = (app: OpenPage, name: string) =>
  openTone(app, name).evaluate((open) => {
    const box = open.getBoundingClientRect();
    const list = document.querySelector("[data-slot=library-content]")!.getBoundingClientRect();
    return box.top >= list.top && box.bottom <= list.bottom;
  });

const openLarge = (layout = "grid") => openLibrary({ library_status: { value: library({ tones: many }) } }, { toneLibraryLayout: layout });

describe.each(["grid", "list"])(`a library of ${COUNT} tones in the %s layout`, (layout) => {
  it("draws a bounded number of items, the keyboard reaches the last tone, and the focus stays on a tone scrolled away", async () => {
    const app = await openLarge(layout);
    expect(await items(app).count()).toBeLessThan(AT_MOST_DRAWN);

    await openTone(app, nameOf(0)).focus();
    await app.page.keyboard.press("End");
    await expect.poll(() => focusedTone(app)).toEqual({ name: `Open ${LAST}`, place: String(COUNT), of: String(COUNT) });
    expect(await shownOnScreen(app, LAST)).toBe(true);
    await app.page.keyboard.press("ArrowUp");
    await expect.poll(async () => (await focusedTone(app)).name).not.toBe(`Open ${LAST}`);
    expect(await items(app).count()).toBeLessThan(AT_MOST_DRAWN);

    // Scrolled away, the focused tone stays in the page with the focus on it, and the keyboard goes on from it.
    await app.page.locator("[data-slot=library-content]").evaluate((content) => content.scrollTo({ top: 0 }));
    await openTone(app, nameOf(0)).waitFor();
    expect((await focusedTone(app)).name).toMatch(/^Open Tone 2/);
    await app.page.keyboard.press("Home");
    await expect.poll(async () => (await focusedTone(app)).name).toBe(`Open ${nameOf(0)}`);
  });
});

it(`a range from the first to the last of ${COUNT} tones selects them all, and a return to the view and the search reach the last`, async () => {
  const app = await openLarge();
  await items(app).first().getByRole("button", { name: "Select tone" }).click();
  await app.page.keyboard.press("End");
  await expect.poll(async () => (await focusedTone(app)).name).toBe(`Open ${LAST}`);
  await openTone(app, LAST).click({ modifiers: ["Shift"] });
  await app.page.locator("[data-slot=bulk-bar]", { hasText: `${COUNT} selected` }).waitFor();
  await app.page.getByRole("button", { name: "Deselect all" }).click();

  expect(await shownOnScreen(app, LAST)).toBe(true);
  await app.page.locator("[data-slot=sidebar-menu-button][data-view=amp]").click();
  await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
  await expect.poll(() => shownOnScreen(app, LAST)).toBe(true);

  await app.page.getByPlaceholder("Search your library").fill(LAST);
  await expect.poll(() => items(app).count()).toBe(1);
  await openTone(app, LAST).waitFor();
});
