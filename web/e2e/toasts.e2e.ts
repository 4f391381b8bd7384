import { describe, expect, it } from "vitest";
import { pauseClock } from "./fixture";
import { library } from "./libraryData";
import { advanceUntil, openLibrary } from "./libraryPage";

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

  it("closing the focused toast by keyboard gives the focus back where Alt+T took it from, and the rest time out", async () => {
    const notice = "Your library could not be read. It was moved to library.json.bad.";
    const app = await openLibrary({ library_status: { value: library({ notice }) } });
    await pauseClock(app);
    const shown = app.page.locator("[data-sonner-toast]");
    for (const [index, lastError] of FAILURES.entries()) {
      await app.emit("library:status", library({ notice, lastError }));
      await advanceUntil(app, async () => (await shown.count()) === index + 2);
    }
    const search = app.page.getByRole("searchbox", { name: "Search" });
    await search.focus();
    await app.page.keyboard.press("Alt+T");
    await expect.poll(() => shown.first().evaluate((toast) => toast.parentElement!.contains(document.activeElement))).toBe(true);
    const close = app.page.locator("[data-sonner-toast]", { hasText: notice }).getByRole("button", { name: "Close toast" });
    // Tab goes through the toasts to the notice's close button.
    const closeFocused = () => close.evaluate((button) => button === document.activeElement);
    for (let step = 0; step < 10 && !(await closeFocused()); step++) await app.page.keyboard.press("Tab");
    expect(await closeFocused()).toBe(true);
    await app.page.keyboard.press("Enter");
    await advanceUntil(app, async () => (await app.page.locator("[data-sonner-toast]", { hasText: notice }).count()) === 0);

    await expect.poll(() => search.evaluate((field) => field === document.activeElement)).toBe(true);
    await expect.poll(() => shown.evaluateAll((toasts) => toasts.map((toast) => toast.getAttribute("data-expanded")))).toEqual(["false", "false"]);
    expect(await advanceUntil(app, async () => (await shown.count()) === 0)).toBeLessThan(10_000);
  });
});
