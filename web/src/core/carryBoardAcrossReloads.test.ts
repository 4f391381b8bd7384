import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { callsOf, loadCore, reloadCore, tone } from "../test-core";
import type { DurudTonePayload } from "./types";

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "debug").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

type Core = Awaited<ReturnType<typeof loadCore>>;
type Reported = [event: string, payload: unknown];

const AMP = "Durud 40 BLE";
const warm = () => tone("Warm", [["bias.noisegate", [0.2, 0.1]], ["Booster", [0.5]], ["Twin", [0.5, 0.5, 0.5, 0.5, 0.6]]], "m0");
const lead = () => tone("Lead", [["bias.noisegate", [0.3, 0.3]], ["DistortionTS9", [0.5, 0.5, 0.5]], ["Twin", [0.7, 0.5, 0.5, 0.5, 0.6]]], "m-lead");

const report = (...events: Reported[]) => events.map(([event, payload]) => ({ event, payload }));
const connected: Reported = ["durud:connection-phase", "connected"];
const named = (name = AMP): Reported => ["durud:amp-name", name];
const reported = (payload = warm()): Reported => ["durud:tone-reported", payload];
const sending: Reported = ["durud:tone-transfer", { state: "sending", toneId: null, isUnlandedSend: true }];
/** The tone the session shows: the amp's tone under its own name and meta, with the slots as the page left them. */
const shownOver = (page: Core, ampTone = warm()): Reported => ["durud:shown-tone", { ...ampTone, sigpath: page.currentTonePayload("")!.sigpath }];
const drive = (state: { slots: { parameters: { value: number }[] }[] }) => state.slots[1].parameters[0].value;

/** A page that took the amp's tone, turned the drive to 0.8 and saved the board as library tone u1. */
async function savedPage(name = "Warm") {
  const page = await loadCore();
  page.shell.emit("durud:state-report", report(connected, named(), reported()));
  page.toneEditorActions.changeParameter("Booster", 0, 0.8);
  page.toneEditorActions.markCurrentToneSaved("u1", name, page.currentTonePayload(name)!, null);
  return page;
}

/** The page after a reload, caught up by the report the session sends it. */
async function reloaded(events: ReturnType<typeof report>) {
  const page = await reloadCore();
  page.shell.emit("durud:state-report", events);
  return page;
}

const sameLink = (page: Core) => report(connected, named(), ["durud:amp-contact", null], reported(), shownOver(page));

describe("a page reloaded after a Save", () => {
  it("shows the saved board clean, as the library tone, and Undo goes back to the saved tone", async () => {
    const page = await reloaded(sameLink(await savedPage()));
    expect(page.toneEditorStore.get()).toMatchObject({ toneName: "Warm", currentUserToneId: "u1", currentCloudToneId: null, isSendingTone: false });
    expect(page.connectionStore.get().deviceName).toBe(AMP);
    expect(page.isToneDirty()).toBe(false);

    page.toneEditorActions.changeParameter("Booster", 0, 0.3);
    expect(page.isToneDirty()).toBe(true);
    page.toneEditorActions.restoreCurrentToneSnapshot();
    const [undo] = callsOf(page.shell, "durud_send_tone") as { payload: DurudTonePayload; name: string }[];
    expect(undo.name).toBe("Warm");
    expect(undo.payload.sigpath[1].params[0].value).toBe(0.8);
  });

  it.each([
    {
      name: "a save under another name keeps that name",
      before: () => savedPage("Crunchy"),
      after: { toneName: "Crunchy", currentUserToneId: "u1", dirty: false, drive: 0.8, baselineDrive: 0.8 },
    },
    {
      name: "edits after the save stay unsaved edits against the saved baseline",
      before: async () => {
        const page = await savedPage();
        page.toneEditorActions.changeParameter("Booster", 0, 0.3);
        return page;
      },
      after: { toneName: "Warm", currentUserToneId: "u1", dirty: true, drive: 0.3, baselineDrive: 0.8 },
    },
  ])("$name", async ({ before, after }) => {
    const page = await reloaded(sameLink(await before()));
    const state = page.toneEditorStore.get();
    expect(state).toMatchObject({ toneName: after.toneName, currentUserToneId: after.currentUserToneId });
    expect([page.isToneDirty(), drive(state), drive(state.baseline!)]).toEqual([after.dirty, after.drive, after.baselineDrive]);
  });

  it("a library tone played and still on its way keeps its library and ToneHarbor ids", async () => {
    const before = await savedPage();
    before.toneEditorActions.sendTone({ name: "Lead", payload: lead(), userToneId: "u2", cloudToneId: "c2" });
    const page = await reloaded(report(connected, named(), reported(), ["durud:shown-tone", lead()], sending));
    expect(page.toneEditorStore.get()).toMatchObject({ toneName: "Lead", currentUserToneId: "u2", currentCloudToneId: "c2", isSendingTone: true });
  });

  it("with the noise gate forced off the board keeps its gate values over the amp's zeros", async () => {
    const before = await savedPage();
    before.toneEditorActions.applyNoiseGate(true);
    const onShow = shownOver(before);
    (onShow[1] as DurudTonePayload).sigpath[0].params.forEach((param) => (param.value = 0));
    const page = await reloaded(report(connected, named(), reported(), onShow));
    expect(page.toneEditorStore.get().slots[0].parameters.map((param) => param.value)).toEqual([0.2, 0.1]);
    expect([page.toneEditorStore.get().currentUserToneId, page.isToneDirty()]).toEqual(["u1", false]);
  });
});

describe("the report holds where the page's board no longer applies", () => {
  it.each([
    {
      name: "the amp reported another tone while no page listened",
      since: () => {},
      events: () => report(connected, named(), reported(lead())),
      after: { toneName: "Lead", baselineName: "Lead", slots: 3 },
    },
    {
      name: "another amp",
      since: () => {},
      events: () => report(connected, named("Durud Mini BLE"), reported()),
      after: { toneName: "Warm", baselineName: "Warm", slots: 3 },
    },
    {
      name: "the link was lost and the amp reported the same tone again",
      since: (page: Core) => {
        page.shell.emit("durud:connection-phase", "disconnected");
        page.shell.emit("durud:connection-phase", "connected");
        page.shell.emit("durud:tone-reported", warm());
      },
      events: () => report(connected, named(), reported()),
      after: { toneName: "Warm", baselineName: "Warm", slots: 3 },
    },
    {
      name: "the link is not up",
      since: () => {},
      events: () => report(named()),
      after: { toneName: "", baselineName: undefined, slots: 0 },
    },
    {
      name: "another tone was sent since",
      since: (page: Core) => page.toneEditorActions.sendTone({ name: "Lead", payload: lead() }),
      events: () => report(connected, named(), reported(), ["durud:shown-tone", lead()], sending),
      after: { toneName: "Lead", baselineName: "Warm", slots: 3 },
    },
  ])("$name", async ({ since, events, after }) => {
    const carried = await reloaded(sameLink(await savedPage()));
    expect(carried.toneEditorStore.get().currentUserToneId).toBe("u1");
    since(carried);
    const page = await reloaded(events());
    const state = page.toneEditorStore.get();
    expect([state.toneName, state.baseline?.toneName, state.slots.length]).toEqual([after.toneName, after.baselineName, after.slots]);
    expect([state.currentUserToneId, state.currentCloudToneId]).toEqual([null, null]);
  });
});
