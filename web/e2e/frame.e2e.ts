import { describe, expect, it } from "vitest";
import { openPage, type OpenPage } from "./fixture";

const cssVariable = (app: OpenPage, name: string) =>
  app.page.evaluate((variable) => getComputedStyle(document.documentElement).getPropertyValue(variable).trim(), name);

const sidebarWidth = async (app: OpenPage) =>
  Math.round((await app.page.locator("[data-slot=sidebar-container]").boundingBox())!.width);

const stored = (app: OpenPage, key: string) => app.page.evaluate((name) => localStorage.getItem(name), key);

const navItem = (app: OpenPage, view: string) => app.page.locator(`[data-slot=sidebar-menu-button][data-view=${view}]`);

async function dragRail(app: OpenPage, dx: number) {
  const box = (await app.page.locator("[data-slot=sidebar-rail]").boundingBox())!;
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await app.page.mouse.move(x, y);
  await app.page.mouse.down();
  await app.page.mouse.move(x + dx, y, { steps: 4 });
  await app.page.mouse.up();
}

describe("look", () => {
  it("follows the system's colour scheme without a reload", async () => {
    const app = await openPage({ colorScheme: "dark" });
    expect(await cssVariable(app, "--background")).toBe("oklch(18.5% 0 0)");
    await app.screenshot("frame-dark");
    await app.page.emulateMedia({ colorScheme: "light" });
    expect(await cssVariable(app, "--background")).toBe("oklch(100% 0 0)");
    await app.screenshot("frame-light");
  });

  it.each([
    { name: "a stored sidebar colour", value: "rgb(10, 20, 30)", sidebar: "rgb(10, 20, 30)" },
    { name: "an empty stored sidebar colour", value: "", sidebar: "oklch(97.5% 0 0)" },
  ])("$name colours the sidebar", async ({ value, sidebar }) => {
    const app = await openPage({ storage: { chrome_background_color: value } });
    expect(await cssVariable(app, "--sidebar")).toBe(sidebar);
  });
});

describe("sidebar", () => {
  it.each([
    { stored: undefined, width: 256 },
    { stored: "x", width: 256 },
    { stored: "0", width: 256 },
    { stored: "-5", width: 256 },
    { stored: "500", width: 336 },
    { stored: "100", width: 176 },
  ])("a stored width of $stored opens at $width px", async ({ stored: value, width }) => {
    const app = await openPage({ storage: value === undefined ? {} : { sidebar_width: value } });
    expect(await sidebarWidth(app)).toBe(width);
    expect(await stored(app, "sidebar_width")).toBe(String(width));
  });

  it("opens expanded whatever sidebar_state says", async () => {
    const app = await openPage({ storage: { sidebar_state: "false" } });
    expect(await sidebarWidth(app)).toBe(256);
  });

  it("collapses when dragged under 120 px and expands at the least width when dragged back", async () => {
    const app = await openPage();
    await dragRail(app, 119 - 256);
    await expect.poll(() => sidebarWidth(app)).toBe(48);
    expect(await stored(app, "sidebar_state")).toBe("false");
    await dragRail(app, 130 - 48);
    await expect.poll(() => sidebarWidth(app)).toBe(176);
    expect(await stored(app, "sidebar_state")).toBe("true");
    expect(await stored(app, "sidebar_width")).toBe("176");
  });

  it("toggles on a press that moves at most 3 px, keeping its width", async () => {
    const app = await openPage({ storage: { sidebar_width: "300" } });
    await dragRail(app, 3);
    await expect.poll(() => sidebarWidth(app)).toBe(48);
    await app.screenshot("frame-collapsed");
    await dragRail(app, -2);
    await expect.poll(() => sidebarWidth(app)).toBe(300);
  });

  it.each([
    { keys: "Control+b", toggles: true },
    { keys: "Meta+b", toggles: true },
    { keys: "Control+Shift+B", toggles: false },
  ])("$keys toggles: $toggles", async ({ keys, toggles }) => {
    const app = await openPage();
    await app.page.keyboard.press(keys);
    await expect.poll(() => sidebarWidth(app)).toBe(toggles ? 48 : 256);
    expect(await stored(app, "sidebar_state")).toBe(toggles ? "false" : null);
  });

  it("becomes a side sheet in a page narrower than 768 px", async () => {
    const app = await openPage({ viewport: { width: 760, height: 720 } });
    expect(await app.page.locator("[data-slot=sidebar-container]").count()).toBe(0);
    await app.page.getByRole("button", { name: "Toggle Sidebar" }).first().click();
    const sheet = app.page.getByRole("dialog", { name: "Sidebar" });
    await sheet.waitFor();
    expect(await sheet.getByText("Library").isVisible()).toBe(true);
    await app.screenshot("frame-narrow");
  });
});

describe("window controls", () => {
  it("sends minimize, toggle_maximize and close to the shell", async () => {
    const app = await openPage();
    for (const name of ["Minimize", "Maximize", "Close"]) await app.page.getByRole("button", { name, exact: true }).click();
    const calls = (await app.calls()).map((call) => call.cmd).filter((cmd) => /minimize|toggle_maximize|close/.test(cmd));
    expect(calls).toEqual(["plugin:window|minimize", "plugin:window|toggle_maximize", "plugin:window|close"]);
  });

  it("re-reads the maximised state after each resize", async () => {
    const app = await openPage({ answers: { "plugin:window|is_maximized": { value: true } } });
    await app.page.getByRole("button", { name: "Restore" }).waitFor();
    await app.page.evaluate(() => (window.__fakeBridge!.answers["plugin:window|is_maximized"] = { value: false }));
    await app.emit("window:resized", { width: 980, height: 720 });
    await app.page.getByRole("button", { name: "Maximize" }).waitFor();
  });

  it.each([
    { name: "a Macintosh user agent", options: { userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15" } },
    { name: "a page without the bridge", options: { withBridge: false } },
  ])("are not drawn for $name", async ({ options }) => {
    const app = await openPage(options);
    expect(await app.page.locator("[data-slot=window-button], [data-slot=resize-edge]").count()).toBe(0);
    expect(await app.page.getByRole("button", { name: "Toggle Sidebar" }).first().isVisible()).toBe(true);
  });

  it("resize edges start the shell's resize drag in their direction", async () => {
    const app = await openPage();
    await app.page.mouse.move(980 - 2, 720 - 2);
    await app.page.mouse.down();
    await app.page.mouse.up();
    expect((await app.calls("plugin:window|start_resize_dragging")).map((call) => call.args)).toEqual([{ direction: "SouthEast" }]);
  });
});

describe("navigation", () => {
  it("starts on the Library view", async () => {
    const app = await openPage();
    expect(await navItem(app, "library").getAttribute("data-active")).toBe("true");
    await app.page.locator("[data-slot=view][data-view=library]").waitFor();
  });

  it("names the Durud item after the connected amp, without \" BLE\"", async () => {
    const app = await openPage();
    await navItem(app, "amp").click();
    await app.emit("durud:connection-phase", "scanning");
    await app.emit("durud:device-discovered", { id: "amp-1", displayName: "Durud Mini BLE", rssi: -50 });
    await app.page.getByRole("button", { name: "Durud Mini BLE" }).click();
    expect((await app.calls("durud_connect")).map((call) => call.args)).toEqual([{ deviceId: "amp-1" }]);
    await app.emit("durud:connection-phase", "connected");
    await expect.poll(() => navItem(app, "amp").textContent()).toBe("Durud Mini");
    await app.emit("durud:connection-phase", "disconnected");
    await expect.poll(() => navItem(app, "amp").textContent()).toBe("Durud");
  });
});

describe("header bar", () => {
  const tone = {
    bpm: null,
    loudness: null,
    extraGain: null,
    sigpath: [{ active: true, dspId: "Twin", params: [{ index: 0, value: 0.5 }] }],
    meta: { name: "Warm", icon: "", description: "", version: "1", id: "" },
  };

  it("shows the amp row once the connected amp has sent its tone, and ticks the checklist", async () => {
    const app = await openPage();
    await navItem(app, "amp").click();
    await app.emit("durud:connection-phase", "connected");
    expect(await app.page.locator("[data-slot=header-bar]").count()).toBe(0);
    await app.emit("durud:tone-reported", tone);
    const header = app.page.locator("[data-slot=header-bar]");
    await header.waitFor();
    for (const name of ["New Tone", "Save", "Undo"]) expect(await header.getByRole("button", { name }).isDisabled()).toBe(true);
    expect(JSON.parse((await stored(app, "onboarding_checklist_v1"))!)).toMatchObject({ durud: true });
    await navItem(app, "library").click();
    await header.waitFor({ state: "detached" });
  });

  it("titles the Mellix view", async () => {
    const app = await openPage();
    await navItem(app, "mellix").click();
    expect(await app.page.locator("[data-slot=header-bar]").textContent()).toBe("Mellix");
  });
});

describe("menus and shortcuts", () => {
  it("Ctrl+, opens the settings and Escape closes them", async () => {
    const app = await openPage({ userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15" });
    await app.page.keyboard.press("Control+Comma");
    const settings = app.page.getByRole("dialog", { name: "Settings" });
    await settings.waitFor();
    await app.page.keyboard.press("Escape");
    await settings.waitFor({ state: "detached" });
  });

  it("the Account menu lists its entries with the settings key hint", async () => {
    const app = await openPage();
    await app.page.getByRole("button", { name: "Account" }).click();
    const items = app.page.getByRole("menuitem");
    expect(await items.allTextContents()).toEqual(["Check for Updates…", "Send Diagnostics", "SettingsCtrl,"]);
    await app.page.keyboard.press("Escape");
    await items.first().waitFor({ state: "detached" });
  });

  it("the Help menu opens the maker's pages with the system's handler", async () => {
    const app = await openPage();
    for (const entry of ["Help", "What's new"]) {
      await app.page.getByRole("button", { name: "Help", exact: true }).click();
      await app.page.getByRole("menuitem", { name: entry }).click();
    }
    const urls = (await app.calls("plugin:opener|open_url")).map((call) => call.args.url);
    expect(urls).toEqual(["https://brindmoor.com/help", "https://brindmoor.com/changelog"]);
  });
});
