import { describe, expect, it } from "vitest";
import { library } from "./libraryData";
import { advanceUntil, openLibrary, pauseClock } from "./libraryPage";

const FAILURES = ["The disk is full.", "The library file is locked."];

describe("toasts", () => {
  it("after Alt+T they wait while focused, then collapse and time out once the focus leaves", async () => {
    const app = await openLibrary();
    await pauseClock(app);
    const shown = app.page.locator("[data-sonner-toast]");
    for (const [index, lastError] of FAILURES.entries()) {
      await app.emit("library:status", library({ lastError }));
      // The toaster takes a new toast on a timer of its own.
      await advanceUntil(app, async () => (await shown.count()) === index + 1);
    }
    const focusInToasts = () => app.page.locator("[data-sonner-toaster]").evaluate((list) => list.contains(document.activeElement));
    const expanded = () => shown.evaluateAll((toasts) => toasts.map((toast) => toast.getAttribute("data-expanded")));

    await app.page.keyboard.press("Alt+T");
    await expect.poll(focusInToasts).toBe(true);
    expect(await expanded()).toEqual(["true", "true"]);
    await app.page.clock.runFor(5000);
    expect(await shown.count()).toBe(2);

    await app.page.keyboard.press("Shift+Tab");
    await expect.poll(focusInToasts).toBe(false);
    await expect.poll(expanded).toEqual(["false", "false"]);
    expect(await advanceUntil(app, async () => (await shown.count()) === 0)).toBeLessThan(10_000);
  });
});
