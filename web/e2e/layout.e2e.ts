// At the default window size and in the narrow window every control can be
// reached and every tile names its model.
import { describe, expect, it } from "vitest";
import { longNames, openBoard, tonePayload } from "./ampFixture";
import { openPage, WINDOW } from "./fixture";
import { openLibrary } from "./libraryPage";

/** Whether the page's hit test finds the element across its width, clear of its rounded corners. */
const reachable = (selector: string, text: string) =>
  `(() => {
    const element = [...document.querySelectorAll(${JSON.stringify(selector)})].find((each) => each.textContent.trim() === ${JSON.stringify(text)});
    const box = element.getBoundingClientRect();
    const middle = box.top + box.height / 2;
    return [box.left + 12, box.left + box.width / 2, box.right - 12].every((x) => element.contains(document.elementFromPoint(x, middle)));
  })()`;

describe("at the default size", () => {
  it("the now-playing bar leaves the Library sidebar's buttons free", async () => {
    const app = await openLibrary();
    await app.emit("durud:connection-phase", "connected");
    await app.emit("durud:tone-reported", tonePayload("Warm"));
    await app.page.locator("[data-slot=now-playing]").waitFor();
    for (const label of ["New Category", "Manage Categories"]) {
      expect(await app.page.evaluate(reachable("[data-slot=library-sidebar] button", label)), label).toBe(true);
    }
    await app.screenshot("layout-library-now-playing");
  });

  it("every tile shows its whole model name", async () => {
    const { names, payload } = longNames;
    const app = await openBoard(payload);
    expect(await app.page.evaluate(() => [innerWidth, innerHeight])).toEqual([WINDOW.width, WINDOW.height]);
    const shown = await app.page.locator("[data-slot=tile] > span:last-child").evaluateAll((spans) =>
      spans.map((span) => ({ name: span.textContent, whole: span.scrollWidth <= span.clientWidth && span.scrollHeight <= span.clientHeight })),
    );
    expect(shown).toEqual(names.map((name) => ({ name, whole: true })));
    await app.screenshot("layout-board-tiles");
  });
});

describe("in a window 760 to 767 px wide", () => {
  it.each([760, 767])("at %i px the sidebar panel closes once a view is picked", async (width) => {
    const app = await openPage({ viewport: { width, height: WINDOW.height } });
    await app.page.getByRole("button", { name: "Toggle Sidebar" }).first().click();
    const panel = app.page.getByRole("dialog", { name: "Sidebar" });
    await panel.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
    await panel.waitFor({ state: "detached" });
    await app.page.locator("[data-slot=view][data-view=browse]").waitFor();
  });
});
