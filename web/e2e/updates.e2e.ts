import { describe, expect, it } from "vitest";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, type OpenPage } from "./fixture";

const update = { version: "1.4.0", currentVersion: "1.3.1", notes: "Quieter noise gate.", date: "2026-12-01" };
const prompt = (app: OpenPage) => app.page.getByText("Brindmoor 1.4.0 is available");

async function checkFromMenu(app: OpenPage) {
  await app.page.getByRole("button", { name: "Account" }).click();
  await app.page.getByRole("menuitem", { name: "Check for Updates…" }).click();
}

const openWith = (check: FakeAnswer, answers: Record<string, FakeAnswer> = {}, colorScheme: "light" | "dark" = "light") =>
  openPage({ answers: { "plugin:updater|check": check, ...answers }, colorScheme });

describe("update checks", () => {
  it.each(["light", "dark"] as const)("an update found at start shows a prompt that never times out (%s)", async (scheme) => {
    const app = await openWith({ value: update }, {}, scheme);
    await prompt(app).waitFor();
    await app.page.getByText("Quieter noise gate.").waitFor();
    await app.page.clock.runFor(10 * 60_000);
    expect(await prompt(app).isVisible()).toBe(true);
    await app.screenshot(`update-prompt-${scheme}`);
  });

  it("a failing check at start shows nothing", async () => {
    const app = await openWith({ error: "offline" });
    await expect.poll(async () => (await app.calls("plugin:updater|check")).length).toBe(1);
    expect(await app.page.locator("[data-sonner-toast]").count()).toBe(0);
  });

  it.each([
    { name: "no update", check: { value: null }, toast: "You're up to date." },
    { name: "a failing check", check: { error: "offline" }, toast: "Could not check for updates." },
  ])("the manual check reports $name", async ({ check, toast }) => {
    const app = await openWith(check as FakeAnswer);
    await checkFromMenu(app);
    await app.page.getByText(toast).waitFor();
  });

  it("logs a failing check to the console", async () => {
    const app = await openWith({ error: "offline" });
    const logged = app.page.waitForEvent("console", (message) => message.text().startsWith("Update check failed:"));
    await checkFromMenu(app);
    expect((await logged).text()).toContain("offline");
  });

  it("every found update shows a prompt of its own", async () => {
    const app = await openWith({ value: update });
    await prompt(app).waitFor();
    await checkFromMenu(app);
    await expect.poll(() => prompt(app).count()).toBe(2);
  });
});

describe("installing", () => {
  async function install(answers: Record<string, FakeAnswer>) {
    const app = await openWith({ value: update }, { "plugin:updater|download_and_install": { hold: true }, ...answers });
    await app.page.getByRole("button", { name: "Install & Restart" }).click();
    await app.page.getByText("Downloading update…").waitFor();
    await expect.poll(() => prompt(app).count()).toBe(0);
    return app;
  }

  it("installs, then restarts", async () => {
    const app = await install({});
    expect(await app.calls("plugin:process|restart")).toEqual([]);
    await app.release("plugin:updater|download_and_install", { value: null });
    await app.page.getByText("Update installed, restarting…").waitFor();
    const order = (await app.calls()).map((call) => call.cmd).filter((cmd) => /updater\|download|process/.test(cmd));
    expect(order).toEqual(["plugin:updater|download_and_install", "plugin:process|restart"]);
  });

  it.each([
    { name: "the install", failing: "plugin:updater|download_and_install" },
    { name: "the restart", failing: "plugin:process|restart" },
  ])("a failure of $name keeps the program running and says so", async ({ failing }) => {
    const app = await install({ "plugin:process|restart": failing.includes("restart") ? { error: "no" } : { value: null } });
    await app.release("plugin:updater|download_and_install", failing.includes("restart") ? { value: null } : { error: "bad signature" });
    await app.page.getByText("Could not install the update.").waitFor();
    expect(await app.page.getByText("Downloading update…").count()).toBe(0);
  });
});
