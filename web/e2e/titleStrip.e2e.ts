// The title strip among the page's layers: the popups of the page's controls
// lie above it, dialogs and panels below it, and above a dialog only the
// window's own controls act.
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

const categories = Array.from({ length: 10 }, (_, n) => ({ id: `c${n + 1}`, name: `Genre ${n + 1}`, iconName: "guitars", colorKey: "blue", createdAt: n }));

describe("popups over the title strip", () => {
  it.each(["Sort by Name", "More tone actions"])("the Library header's tooltip %s lies above the strip", async (name) => {
    const app = await openLibrary();
    await app.page.getByRole("button", { name, exact: true }).hover();
    const tooltip = app.page.locator("[data-slot=tooltip-content]", { hasText: name });
    await tooltip.waitFor();
    const hit = await hitAtCentre(tooltip);
    expect(hit.y).toBeLessThan(STRIP_HEIGHT);
    expect(hit.found).toBe(true);
  });

  it("the creation bar's category select, reopened on a later category, has its scroll arrow above the strip", async () => {
    const app = await openBoard(undefined, { answers: { library_status: { value: boardLibrary({ categories }) } } });
    await app.page.getByRole("button", { name: "New Tone" }).click();
    await app.page.getByRole("dialog", { name: "Create a Tone" }).getByRole("button", { name: "Silver 120" }).click();
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    const select = app.page.getByRole("combobox", { name: "Tone category" });
    await select.click();
    await app.page.getByRole("option", { name: "Genre 8" }).click();
    await select.click();
    const arrow = app.page.locator("[data-slot=select-scroll-up-button]");
    await arrow.waitFor();
    const hit = await hitAtCentre(arrow);
    expect(hit.y).toBeLessThan(STRIP_HEIGHT);
    expect(hit.found).toBe(true);
    await app.screenshot("title-strip-select");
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
