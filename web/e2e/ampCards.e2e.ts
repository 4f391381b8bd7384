import { describe, expect, it } from "vitest";
import { navItem, openAmpView, tonePayload } from "./ampFixture";
import type { OpenPage } from "./fixture";

const text = (app: OpenPage, slot: string) => app.page.locator(`[data-slot=${slot}]`).innerText();
const stepStatuses = (app: OpenPage) =>
  app.page.locator("[data-slot=connecting-step]").evaluateAll((steps) => steps.map((step) => step.getAttribute("data-status")));
const seconds = (app: OpenPage, count: number) => app.page.clock.runFor(count * 1000);

describe("disconnected card", () => {
  it("Scan starts a scan", async () => {
    const app = await openAmpView();
    await app.page.getByRole("button", { name: "Scan", exact: true }).click();
    expect(await app.calls("durud_start_scan")).toHaveLength(1);
  });

  it("a connection error replaces the advice; Bluetooth issues take the card until cleared", async () => {
    const app = await openAmpView();
    const title = () => text(app, "disconnected-card");
    expect(await title()).toContain("Tap Scan to find your Durud amp");
    await app.emit("durud:connection-error", "The amp did not answer. Turn it off and on, then scan again.");
    await expect.poll(title).toContain("The amp did not answer. Turn it off and on, then scan again.");
    expect(await title()).not.toContain("Tap Scan");
    await app.emit("durud:bluetooth-issue", "poweredOff");
    await expect.poll(title).toContain("Bluetooth Is Off");
    await app.screenshot("amp-card-bluetooth-off");
    await app.emit("durud:bluetooth-issue", "unauthorized");
    await expect.poll(title).toContain("Bluetooth Access Needed");
    await app.page.getByRole("button", { name: "Open Bluetooth Settings" }).click();
    expect(await app.calls("plugin:opener|open_bluetooth_settings")).toEqual([{ cmd: "plugin:opener|open_bluetooth_settings", args: {} }]);
    await app.emit("durud:bluetooth-issue", null);
    await expect.poll(title).toContain("No Amp Connected");
  });

  it("says so when the desktop has no Bluetooth settings program", async () => {
    const noProgram = "No Bluetooth settings program was found. Open your desktop's Bluetooth settings yourself.";
    const app = await openAmpView({ answers: { "plugin:opener|open_bluetooth_settings": { error: noProgram } } });
    await app.emit("durud:bluetooth-issue", "poweredOff");
    await app.page.getByRole("button", { name: "Open Bluetooth Settings" }).click();
    // Toasts draw on animation frames, which run only with the page's clock.
    await app.page.clock.runFor(500);
    await app.page.locator("[data-sonner-toast]", { hasText: noProgram }).waitFor({ timeout: 5000 });
  });
});

describe("scanning card", () => {
  it("gives hints only after 10 and 15 seconds", async () => {
    const app = await openAmpView({ colorScheme: "dark" });
    await app.emit("durud:connection-phase", "scanning");
    await app.page.locator("[data-slot=scanning-card]").waitFor();
    const hint = () => text(app, "scan-hint");
    await seconds(app, 9);
    expect(await hint()).toBe("");
    await seconds(app, 1);
    await expect.poll(hint).toBe("Hang in there… this can take some time.");
    await seconds(app, 4);
    expect(await hint()).toBe("Hang in there… this can take some time.");
    await seconds(app, 1);
    await expect.poll(hint).toBe("Try turning your amp off and on.");
    await app.screenshot("amp-card-scanning-dark");
  });

  it("lists each found amp once, counts them and connects the chosen one", async () => {
    const app = await openAmpView();
    await app.emit("durud:connection-phase", "scanning");
    const amp = (id: string, displayName: string) => app.emit("durud:device-discovered", { id, displayName, rssi: -60 });
    await amp("a1", "Durud 40 BLE");
    await expect.poll(() => text(app, "scan-hint")).toBe("Found 1 amp so far…");
    await amp("a2", "Durud Mini BLE");
    await amp("a1", "Durud 40 BLE");
    await expect.poll(() => text(app, "scan-hint")).toBe("Found 2 amps so far…");
    expect(await app.page.getByRole("button", { name: /RSSI/ }).count()).toBe(2);
    await app.screenshot("amp-card-scanning-light");
    await app.page.getByRole("button", { name: /Durud 40 BLE/ }).click();
    expect((await app.calls("durud_connect")).map((call) => call.args)).toEqual([{ deviceId: "a1" }]);
    expect(await app.page.getByRole("button", { name: /RSSI/ }).count()).toBe(0);
    await app.emit("durud:connection-phase", "waitingForAmp");
    await expect.poll(() => text(app, "connecting-card")).toContain("Connecting to Durud 40\n");
  });
});

describe("connecting card", () => {
  it.each([
    { phase: "waitingForAmp", contact: false, tone: false, steps: ["inProgress", "waiting", "waiting"] },
    { phase: "connecting", contact: false, tone: false, steps: ["inProgress", "inProgress", "waiting"] },
    { phase: "connecting", contact: true, tone: false, steps: ["inProgress", "completed", "inProgress"] },
    { phase: "connected", contact: false, tone: false, steps: ["completed", "inProgress", "waiting"] },
    { phase: "connected", contact: true, tone: false, steps: ["completed", "completed", "inProgress"] },
    { phase: "connected", contact: true, tone: true, steps: ["completed", "completed", "completed"] },
  ])("$phase, contact $contact, tone $tone: $steps", async ({ phase, contact, tone, steps }) => {
    const app = await openAmpView();
    await app.emit("durud:connection-phase", phase);
    if (contact) await app.emit("durud:amp-contact", null);
    if (tone) await app.emit("durud:tone-reported", tonePayload("Warm"));
    await expect.poll(() => stepStatuses(app)).toEqual(steps);
    expect(await text(app, "connecting-card")).toContain("Connecting to your amp");
  });

  it("asks for a restart after 15 s in waitingForAmp itself", async () => {
    const app = await openAmpView();
    await app.emit("durud:connection-phase", "connecting");
    await seconds(app, 10);
    await app.emit("durud:connection-phase", "waitingForAmp");
    await seconds(app, 14);
    expect(await app.page.locator("[data-slot=connecting-hint]").count()).toBe(0);
    await seconds(app, 1);
    await expect.poll(() => text(app, "connecting-hint")).toBe("If you're stuck here, try restarting your amp.");
  });

  it("tells the amp may take a while after 3 s connected without a tone", async () => {
    const app = await openAmpView();
    await app.emit("durud:connection-phase", "connected");
    await seconds(app, 2);
    expect(await app.page.locator("[data-slot=connecting-hint]").count()).toBe(0);
    await seconds(app, 1);
    await expect.poll(() => text(app, "connecting-hint")).toBe("The Durud can take up to 10 seconds to wake up.");
    await app.screenshot("amp-card-connecting-light");
  });

  it("offers help 8 s after the card appeared, across phases", async () => {
    const app = await openAmpView({ colorScheme: "dark" });
    const help = app.page.getByRole("button", { name: "Having issues?" });
    await app.emit("durud:connection-phase", "waitingForAmp");
    await seconds(app, 5);
    await app.emit("durud:connection-phase", "connecting");
    await seconds(app, 2);
    expect(await help.count()).toBe(0);
    await seconds(app, 1);
    await help.click();
    expect((await app.calls("plugin:opener|open_url")).map((call) => call.args)).toEqual([{ url: "https://brindmoor.com/help/connection-issues" }]);
    await app.screenshot("amp-card-connecting-dark");
  });

  it("Forget Amp forgets the amp and the card returns to No Amp Connected", async () => {
    const app = await openAmpView();
    await app.emit("durud:connection-phase", "connecting");
    await app.page.getByRole("button", { name: "Forget Amp" }).click();
    expect(await app.calls("durud_forget")).toHaveLength(1);
    await app.emit("durud:connection-phase", "disconnected");
    await expect.poll(() => text(app, "disconnected-card")).toContain("No Amp Connected");
  });
});

describe("board readiness", () => {
  it("shows the board 600 ms after the tone, at once when reopened, and drops it on disconnect", async () => {
    const app = await openAmpView();
    const board = app.page.locator("[data-slot=board]");
    await app.emit("durud:connection-phase", "connected");
    await app.emit("durud:amp-contact", null);
    await app.emit("durud:tone-reported", tonePayload("Warm"));
    await expect.poll(() => stepStatuses(app)).toEqual(["completed", "completed", "completed"]);
    await app.page.clock.runFor(599);
    expect(await board.count()).toBe(0);
    await app.page.clock.runFor(1);
    await board.waitFor();
    await navItem(app, "library").click();
    await navItem(app, "amp").click();
    expect(await board.count()).toBe(1);
    await app.emit("durud:connection-phase", "disconnected");
    await app.page.locator("[data-slot=disconnected-card]").waitFor();
  });
});
