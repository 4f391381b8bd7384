// A page reloaded in the same run of the program (session storage kept), caught
// up by the state report the amp session sends it.
import { describe, expect, it } from "vitest";
import { argsOf, navItem, openBoard, tonePayload, userTone, withSlot } from "./ampFixture";
import type { OpenPage } from "./fixture";

type Payload = ReturnType<typeof tonePayload>;
type Reported = [event: string, payload: unknown];

const AMP = "Durud 40 BLE";
const warm = tonePayload("Warm", undefined, "m0");
const lead = tonePayload("Lead", withSlot(2, ["DistortionTS9", [0.5, 0.5, 0.5]]), "m-lead");

const connected: Reported = ["durud:connection-phase", "connected"];
const named = (name = AMP): Reported => ["durud:amp-name", name];
const reported = (payload: Payload = warm): Reported => ["durud:tone-reported", payload];
/** The tone the session shows: the amp's tone under its own name and meta, with the board's slots. */
const shown = (sigpath: Payload["sigpath"]): Reported => ["durud:shown-tone", { ...warm, sigpath }];

const header = (app: OpenPage) => app.page.locator("[data-slot=header-bar]");
const headerButton = (app: OpenPage, name: string) => header(app).getByRole("button", { name, exact: true });
const saveAndUndoDisabled = async (app: OpenPage) => [await headerButton(app, "Save").isDisabled(), await headerButton(app, "Undo").isDisabled()];
const turnGain = async (app: OpenPage) => {
  await app.page.getByRole("slider", { name: "Gain" }).focus();
  await app.page.keyboard.press("ArrowUp");
};

const answers = { library_save_tone: { hold: true }, library_update_tone: { hold: true } } as const;

/** The board of amp "Durud 40" with the gain turned and saved as library tone u1; answers the board's slots. */
async function savedBoard(): Promise<{ app: OpenPage; sigpath: Payload["sigpath"] }> {
  const app = await openBoard(warm, { answers });
  await app.emit("durud:amp-name", AMP);
  await turnGain(app);
  await headerButton(app, "Save").click();
  await expect.poll(() => argsOf(app, "library_save_tone")).toHaveLength(1);
  const [saving] = await argsOf(app, "library_save_tone");
  const payload = saving.payload as Payload;
  await app.release("library_save_tone", { value: userTone("u1", "Warm", { payload }) });
  await expect.poll(() => saveAndUndoDisabled(app)).toEqual([true, true]);
  return { app, sigpath: payload.sigpath };
}

/** Reloads the page, sends it the session's report and opens the board. */
async function reloadWith(app: OpenPage, ...events: Reported[]) {
  await app.page.reload();
  await app.page.locator("[data-slot=top-bar]").waitFor();
  await app.emit("durud:state-report", events.map(([event, payload]) => ({ event, payload })));
  await navItem(app, "amp").click();
  await app.page.locator("[data-slot=board]").waitFor();
}

/** Turns the gain and saves: answers the library commands the save sent. */
async function saveAnEdit(app: OpenPage) {
  await turnGain(app);
  await expect.poll(() => headerButton(app, "Save").isDisabled()).toBe(false);
  await headerButton(app, "Save").click();
  await expect.poll(async () => (await argsOf(app, "library_update_tone")).length + (await argsOf(app, "library_save_tone")).length).toBe(1);
  return { updated: await argsOf(app, "library_update_tone"), created: await argsOf(app, "library_save_tone") };
}

describe("a page reloaded after a Save", () => {
  it("shows the saved board clean under the amp's name, and a second Save updates the same library tone", async () => {
    const { app, sigpath } = await savedBoard();
    await reloadWith(app, connected, named(), ["durud:amp-contact", null], reported(), shown(sigpath));
    expect(await saveAndUndoDisabled(app)).toEqual([true, true]);
    expect(await header(app).getByText("Durud 40", { exact: true }).count()).toBe(1);
    expect(await header(app).getByRole("button", { name: "Current tone: Warm" }).count()).toBe(1);

    const { updated, created } = await saveAnEdit(app);
    expect(updated).toMatchObject([{ id: "u1", name: "Warm" }]);
    expect(created).toEqual([]);
  });

  it.each([
    { name: "another amp", since: async () => {}, events: (sigpath: Payload["sigpath"]) => [connected, named("Durud Mini BLE"), reported(), shown(sigpath)] },
    { name: "a tone the amp reported while no page listened", since: async () => {}, events: () => [connected, named(), reported(lead)] },
    {
      name: "a link lost and the same tone reported again",
      since: async (app: OpenPage) => {
        await app.emit("durud:connection-phase", "disconnected");
        await app.emit("durud:connection-phase", "connected");
        await app.emit("durud:tone-reported", warm);
      },
      events: () => [connected, named(), reported()],
    },
  ])("after $name it shows the session's report, and Save creates a library tone", async ({ since, events }) => {
    const { app, sigpath } = await savedBoard();
    await reloadWith(app, connected, named(), reported(), shown(sigpath));
    expect(await saveAndUndoDisabled(app)).toEqual([true, true]);
    await since(app);
    await reloadWith(app, ...events(sigpath));
    const { updated, created } = await saveAnEdit(app);
    expect(updated).toEqual([]);
    expect(created).toHaveLength(1);
  });
});
