// The title strip among the page's layers: the popups of the page's controls
// lie above it, dialogs and panels below it, and above a dialog only the
// window's own controls act. Nothing the page shows covers the window's buttons.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";
import { library as boardLibrary, openBoard } from "./ampFixture";
import { openPage, WINDOW, type OpenPage } from "./fixture";
import { openLibrary } from "./libraryPage";

const STRIP_HEIGHT = 36;

/** Where the element's centre is, and whether the page's hit test there finds the element. */
const hitAtCentre = (element: Locator) =>
  element.evaluate((popup) => {
    const box = popup.getBoundingClientRect();
    const [x, y] = [box.left + box.width / 2, box.top + box.height / 2];
    return { y, found: popup.contains(document.elementFromPoint(x, y)) };
  });

const genres = (name: (n: number) => string) =>
  Array.from({ length: 10 }, (_, n) => ({ id: `c${n + 1}`, name: name(n + 1), iconName: "guitars", colorKey: "blue", createdAt: n }));
const categories = genres((n) => `Genre ${n}`);

/** What the page's hit test finds at the centre of each of the window's buttons: its label, or what covers it. */
const windowButtonHits = (app: OpenPage) =>
  app.page.locator("[data-slot=window-button]").evaluateAll((buttons) =>
    buttons.map((button) => {
      const box = button.getBoundingClientRect();
      const found = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return found?.closest("[data-slot=window-button]")?.getAttribute("aria-label") ?? found?.getAttribute("data-slot");
    }),
  );
const uncovered = ["Minimize", "Maximize", "Close"];

/** Opens the creation bar's category select, chosen on its eighth category, so that its list reaches the top of the window. */
async function openCategorySelect(app: OpenPage) {
  await app.page.getByRole("button", { name: "New Tone" }).click();
  await app.page.getByRole("dialog", { name: "Create a Tone" }).getByRole("button", { name: "Silver 120" }).click();
  await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
  const select = app.page.getByRole("combobox", { name: "Tone category" });
  await select.click();
  await app.page.getByRole("option", { name: "Genre 8", exact: true }).click();
  await select.click();
}

describe("popups over the title strip", () => {
  it.each(["Sort by Name", "More tone actions"])("the Library header's tooltip %s lies below the strip, clear of the window's buttons", async (name) => {
    const app = await openLibrary();
    await app.page.getByRole("button", { name, exact: true }).hover();
    const tooltip = app.page.locator("[data-slot=tooltip-content]", { hasText: name });
    await tooltip.waitFor();
    const hit = await hitAtCentre(tooltip);
    expect(hit.y).toBeGreaterThan(STRIP_HEIGHT);
    expect(hit.found).toBe(true);
    expect(await tooltip.evaluate((popup) => popup.getBoundingClientRect().top)).toBeGreaterThanOrEqual(STRIP_HEIGHT);
    expect(await windowButtonHits(app)).toEqual(uncovered);
  });

  it("the creation bar's category select, reopened on a later category, has its scroll arrow above the strip", async () => {
    const app = await openBoard(undefined, { answers: { library_status: { value: boardLibrary({ categories }) } } });
    await openCategorySelect(app);
    const arrow = app.page.locator("[data-slot=select-scroll-up-button]");
    await arrow.waitFor();
    const hit = await hitAtCentre(arrow);
    expect(hit.y).toBeLessThan(STRIP_HEIGHT);
    expect(hit.found).toBe(true);
    await app.screenshot("title-strip-select");
  });

  it("a select list that reaches over the window's buttons leaves them uncovered", async () => {
    // The chosen category's short name keeps the select narrow; the others widen its list.
    const wide = genres((n) => (n === 8 ? "Genre 8" : `Genre ${n} of the long evenings`));
    const app = await openBoard(undefined, { answers: { library_status: { value: boardLibrary({ categories: wide }) } } });
    await openCategorySelect(app);
    const list = app.page.locator("[data-slot=select-content]");
    await list.waitFor();
    const minimize = (await app.page.locator("[data-slot=window-button][aria-label=Minimize]").boundingBox())!;
    const reach = (await list.boundingBox())!;
    expect(reach.y < minimize.y + minimize.height / 2 && reach.x + reach.width > minimize.x + minimize.width / 2).toBe(true);
    expect(await windowButtonHits(app)).toEqual(uncovered);
  });
});

describe("a menu's button after the menu closes", () => {
  // The focus that the menu gives back to its button opens no tooltip over the window's buttons.
  it.each([
    { button: "More tone actions", closing: "Escape", close: (app: OpenPage) => app.page.keyboard.press("Escape") },
    { button: "Sort by Name", closing: "a chosen entry", close: (app: OpenPage) => app.page.locator("[role^=menuitem]", { hasText: "Date Added" }).click() },
  ])("$button, closed by $closing, has the focus back and shows no tooltip", async ({ button, close }) => {
    const app = await openLibrary();
    const trigger = app.page.getByRole("button", { name: button, exact: true });
    const tooltips = app.page.locator("[data-slot=tooltip-content]");
    // The press closes the tooltip that the pointer resting on the button opened; one still opening would stay.
    await trigger.hover();
    await tooltips.waitFor();
    await trigger.click();
    const menu = app.page.locator("[data-slot=dropdown-menu-content]");
    await menu.waitFor();
    await tooltips.waitFor({ state: "detached" });
    // Off the button, whose tooltip the pointer would open again.
    await menu.locator("[role^=menuitem]").first().hover();
    await close(app);
    await menu.waitFor({ state: "detached" });
    await expect.poll(() => trigger.evaluate((element) => element === document.activeElement)).toBe(true);
    await app.page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
    expect(await tooltips.count()).toBe(0);
    expect(await windowButtonHits(app)).toEqual(uncovered);
  });
});

const toggle = (app: OpenPage) => app.page.locator("[data-slot=top-bar] [data-slot=sidebar-trigger]");

/** A click where the sidebar toggle is drawn, whatever lies there. */
async function clickToggle(app: OpenPage) {
  const box = (await toggle(app).boundingBox())!;
  await app.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

const pressShortcut = (app: OpenPage) => app.page.keyboard.press("Control+b");

const narrowPanel = (app: OpenPage) => app.page.locator("[data-slot=sidebar][data-narrow]");

describe.each([
  ["the sidebar toggle", clickToggle],
  ["Ctrl+B", pressShortcut],
])("%s under a dialog", (_, toggleSidebar) => {
  it("at 760 px with the settings open opens no sidebar panel", async () => {
    const app = await openPage({ viewport: { width: 760, height: WINDOW.height } });
    await app.page.keyboard.press("Control+Comma");
    const settings = app.page.getByRole("dialog", { name: "Settings" });
    await settings.waitFor();
    await toggleSidebar(app);
    expect(await narrowPanel(app).count()).toBe(0);
    expect(await settings.isVisible()).toBe(true);
  });

  it("at 980 px with the category manager open leaves the sidebar expanded", async () => {
    const app = await openLibrary();
    await app.page.getByRole("button", { name: "Manage Categories" }).click();
    const manager = app.page.getByRole("dialog", { name: "Categories" });
    await manager.waitFor();
    await toggleSidebar(app);
    expect(await app.page.locator("[data-slot=sidebar]").getAttribute("data-state")).toBe("expanded");
    expect(await manager.isVisible()).toBe(true);
  });

  it("at 760 px still closes the sidebar panel it opened", async () => {
    const app = await openPage({ viewport: { width: 760, height: WINDOW.height } });
    await toggleSidebar(app);
    await narrowPanel(app).waitFor();
    await toggleSidebar(app);
    await narrowPanel(app).waitFor({ state: "detached" });
  });
});
