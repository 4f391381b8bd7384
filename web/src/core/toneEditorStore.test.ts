import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { callsOf, loadCore, settle, tone } from "../test-core";
import type { DurudTonePayload } from "./types";

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "debug").mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const basic = (name = "Warm", drive = "Booster") =>
  tone(name, [["bias.noisegate", [0.2, 0.1]], [drive, [0.5]], ["Twin", [0.5, 0.5, 0.5, 0.5, 0.6]]]);

describe("dirty board", () => {
  it.each([
    { name: "a value change of 0.00005 keeps it clean", edit: { value: 0.50005 }, dirty: false },
    { name: "a value change of 0.0002 makes it dirty", edit: { value: 0.5002 }, dirty: true },
    { name: "a trailing space in the name makes it dirty", edit: { toneName: "Warm " }, dirty: true },
    { name: "the same board is clean", edit: {}, dirty: false },
  ])("$name", async ({ edit, dirty }) => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", basic());
    const state = core.toneEditorStore.get();
    const slots = structuredClone(state.slots);
    if (edit.value !== undefined) slots[1].parameters[0].value = edit.value;
    core.toneEditorStore.update({ slots, toneName: edit.toneName ?? state.toneName });
    expect(core.isToneDirty()).toBe(dirty);
  });
});

describe("amp reports", () => {
  it.each([
    { name: "an echo keeps the library and ToneHarbor ids", report: basic("Warm  ", "Booster"), ids: ["u1", "c1", "m1"] },
    { name: "a changed dspId drops them and takes the report's meta id", report: tone("Warm", [["bias.noisegate", [0.2, 0.1]], ["Fuzz", [0.5, 0.5]], ["Twin", [0.5]]], "m2"), ids: [null, null, "m2"] },
  ])("$name", async ({ report, ids }) => {
    const core = await loadCore();
    core.toneEditorActions.sendTone({ name: "Warm", payload: tone("Warm", basic().sigpath.map((e) => [e.dspId, e.params.map((p) => p.value!)]), "m1"), userToneId: "u1", cloudToneId: "c1" });
    core.shell.emit("durud:tone-reported", report);
    const state = core.toneEditorStore.get();
    expect([state.currentUserToneId, state.currentCloudToneId, state.currentPayloadMetaId]).toEqual(ids);
    expect(state.baseline?.toneName).toBe(report.meta.name);
  });
});

describe("edits", () => {
  it.each([
    { name: "GuitarEQ6 level 1.5 becomes 1.2", dspId: "GuitarEQ6", index: 6, value: 1.5, stored: 1.2 },
    { name: "GuitarEQ6 band 1.5 becomes 1", dspId: "GuitarEQ6", index: 5, value: 1.5, stored: 1 },
    { name: "-0.2 becomes 0", dspId: "GuitarEQ6", index: 0, value: -0.2, stored: 0 },
  ])("$name", async ({ dspId, index, value, stored }) => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", tone("EQ", [[dspId, [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]]]));
    core.toneEditorActions.changeParameter(dspId, index, value);
    expect(core.toneEditorStore.get().slots[0].parameters[index].value).toBe(stored);
    expect(callsOf(core.shell, "durud_send_parameter")).toEqual([{ dspId, index, value: stored }]);
  });

  it("a swap with three values into a four-parameter model puts four values of 0.5", async () => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", basic());
    core.toneEditorActions.swapEffect("Booster", "BlueComp", [0.1, 0.2, 0.3]);
    expect(core.toneEditorStore.get().slots[1].parameters.map((p) => p.value)).toEqual([0.5, 0.5, 0.5, 0.5]);
    expect(callsOf(core.shell, "durud_swap_effect")).toEqual([{ oldDspId: "Booster", newDspId: "BlueComp", params: [0.5, 0.5, 0.5, 0.5] }]);
  });

  it("an action naming a slot the board lacks sends nothing", async () => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", basic());
    core.toneEditorActions.changeParameter("Fuzz", 0, 0.3);
    core.toneEditorActions.toggleEffect("Fuzz", false);
    core.toneEditorActions.swapEffect("Fuzz", "Booster");
    expect(core.shell.calls.filter((call) => call.cmd !== "ui_log")).toEqual([]);
  });
});

describe("sending", () => {
  it("a refused play keeps the prompt up until 4 s after the second refusal", async () => {
    const core = await loadCore();
    vi.useFakeTimers();
    core.shell.emit("durud:connection-phase", "waitingForAmp");
    expect(core.playTone({ name: "A", payload: basic() })).toBe(false);
    vi.advanceTimersByTime(3000);
    expect(core.playTone({ name: "A", payload: basic() })).toBe(false);
    vi.advanceTimersByTime(3999);
    expect(core.connectPromptStore.get().visible).toBe(true);
    vi.advanceTimersByTime(1);
    expect(core.connectPromptStore.get().visible).toBe(false);
    expect(callsOf(core.shell, "durud_send_tone")).toEqual([]);
    expect(callsOf(core.shell, "library_add_recent")).toEqual([]);
  });

  it("a play while connected sends the tone and records it as recent", async () => {
    const core = await loadCore({ library_add_recent: { ok: true, value: null } });
    core.shell.emit("durud:connection-phase", "connected");
    expect(core.playTone({ name: "A", payload: basic("A"), userToneId: "u" })).toBe(true);
    expect(callsOf(core.shell, "durud_send_tone")).toHaveLength(1);
    expect(callsOf(core.shell, "library_add_recent")).toEqual([{ tone: { name: "A", payload: basic("A"), userToneId: "u", cloudToneId: null } }]);
  });

  it("\"disconnected\" during a send empties the board and clears both flags", async () => {
    const core = await loadCore();
    core.toneEditorActions.sendTone({ name: "A", payload: basic("A") });
    core.shell.emit("durud:tone-transfer", { state: "sending", toneId: null, isUnlandedSend: true });
    expect(core.toneEditorStore.get().isSendingTone).toBe(true);
    core.shell.emit("durud:connection-phase", "disconnected");
    expect(core.toneEditorStore.get()).toMatchObject({ slots: [], isSendingTone: false, baseline: null });
    core.shell.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    expect(core.toneEditorStore.get().isSendingTone).toBe(false);
  });

  it("a refused send clears the sending flag and keeps the board", async () => {
    const core = await loadCore({ durud_send_tone: { ok: false, error: "disconnected" } });
    core.toneEditorActions.sendTone({ name: "A", payload: basic("A") });
    expect(core.toneEditorStore.get().isSendingTone).toBe(true);
    await settle();
    expect(core.toneEditorStore.get()).toMatchObject({ isSendingTone: false, toneName: "A" });
    expect(callsOf(core.shell, "ui_log").at(-1)).toEqual({ tag: "tone", message: "sendTone was NOT accepted: disconnected" });
  });

  it("Undo without a baseline or while sending sends nothing", async () => {
    const core = await loadCore();
    core.toneEditorActions.restoreCurrentToneSnapshot();
    core.shell.emit("durud:tone-reported", basic());
    core.toneEditorActions.sendTone({ name: "B", payload: basic("B") });
    core.toneEditorActions.restoreCurrentToneSnapshot();
    expect(callsOf(core.shell, "durud_send_tone")).toHaveLength(1);
  });
});

describe("a state report to a new page", () => {
  const report = (...events: [event: string, payload: unknown][]) => events.map(([event, payload]) => ({ event, payload }));
  const edited = () => {
    const payload = basic("Warm edited");
    payload.sigpath[1].params[0].value = 0.8;
    return payload;
  };

  it("takes the amp's tone as the baseline and the tone on show as unsaved edits", async () => {
    const core = await loadCore();
    core.shell.emit("durud:state-report", report(["durud:tone-reported", basic("Warm", "Booster")], ["durud:shown-tone", edited()]));
    const state = core.toneEditorStore.get();
    expect(state.baseline).toMatchObject({ toneName: "Warm" });
    expect(state.baseline!.slots[1].parameters[0].value).toBe(0.5);
    expect(state).toMatchObject({ toneName: "Warm edited", isSendingTone: false });
    expect(state.slots[1].parameters[0].value).toBe(0.8);
    expect(core.isToneDirty()).toBe(true);

    core.toneEditorActions.restoreCurrentToneSnapshot();
    const [undo] = callsOf(core.shell, "durud_send_tone") as { payload: DurudTonePayload; name: string }[];
    expect(undo.name).toBe("Warm");
    expect(undo.payload.sigpath[1].params[0].value).toBe(0.5);
  });

  it("without a tone on show the amp's tone is the clean board", async () => {
    const core = await loadCore();
    core.shell.emit("durud:state-report", report(["durud:tone-reported", basic()]));
    expect(core.toneEditorStore.get().toneName).toBe("Warm");
    expect(core.isToneDirty()).toBe(false);
  });

  it("an upload under way shows the tone on its way and keeps the board from being sent or saved", async () => {
    const core = await loadCore();
    core.shell.emit(
      "durud:state-report",
      report(
        ["durud:tone-reported", basic("Warm")],
        ["durud:shown-tone", tone("Lead", [["Booster", [0.9]]], "t-lead")],
        ["durud:tone-transfer", { state: "sending", toneId: "t-lead", isUnlandedSend: true }],
      ),
    );
    expect(core.toneEditorStore.get()).toMatchObject({ toneName: "Lead", currentPayloadMetaId: "t-lead", isSendingTone: true });
    expect(core.isToneDirty()).toBe(false);
    core.toneEditorActions.restoreCurrentToneSnapshot();
    expect(callsOf(core.shell, "durud_send_tone")).toEqual([]);
  });
});

describe("payload builders", () => {
  it("editorPayload marks the board's tone as version 1 with the guitars icon", async () => {
    const { editorPayload } = await import("./editorSlots");
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", basic());
    expect(editorPayload(core.toneEditorStore.get(), null).meta).toEqual({ name: "Warm", icon: "guitars", description: "", version: "1", id: "" });
  });

  it.each([
    { amp: "Twin", ampParams: 5 },
    { amp: "NotAnAmp", ampParams: 3 },
  ])("newTonePayload around $amp", async ({ amp, ampParams }) => {
    const { newTonePayload } = await import("./editorSlots");
    const payload = newTonePayload(amp);
    expect(payload).toMatchObject({ bpm: 120, loudness: null, extraGain: null, meta: { name: "New Tone", icon: "", description: "", version: "0" } });
    expect(payload.meta.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(payload.sigpath.map((e) => [e.dspId, e.active])).toEqual([
      ["bias.noisegate", false], ["LA2AComp", false], ["Booster", false], [amp, true], ["Tremolo", false], ["DelayMono", false], ["bias.reverb", false],
    ]);
    expect(payload.sigpath[3].params).toEqual(Array.from({ length: ampParams }, (_, index) => ({ index, value: 0.5 })));
  });
});

describe("forced-off noise gate", () => {
  const gateTone = (name: string, a: number, b: number) => tone(name, [["bias.noisegate", [a, b]], ["Booster", [0.5]]]);
  const gateParams = (core: Awaited<ReturnType<typeof loadCore>>) => callsOf(core.shell, "durud_send_parameter");

  it("keeps the sent tone's gate values through the amp's zeroed echo and restores them", async () => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", gateTone("A", 0.2, 0.1));
    core.toneEditorActions.applyNoiseGate(true);
    core.toneEditorActions.sendTone({ name: "B", payload: gateTone("B", 0.4, 0.3) });
    expect(callsOf(core.shell, "durud_send_tone")[0]).toMatchObject({ payload: { sigpath: [{ params: [{ value: 0 }, { value: 0 }] }, {}] } });
    core.shell.emit("durud:tone-reported", gateTone("B", 0, 0));
    const gateValues = (slots: { parameters: { value: number }[] }[]) => slots[0].parameters.map((p) => p.value);
    expect(gateValues(core.toneEditorStore.get().slots)).toEqual([0.4, 0.3]);
    expect(gateValues(core.toneEditorStore.get().baseline!.slots)).toEqual([0.4, 0.3]);
    expect(core.currentTonePayload("B")!.sigpath[0].params.map((p) => p.value)).toEqual([0.4, 0.3]);
    core.shell.calls.length = 0;
    core.toneEditorActions.applyNoiseGate(false);
    expect(gateParams(core)).toEqual([
      { dspId: "bias.noisegate", index: 0, value: 0.4 },
      { dspId: "bias.noisegate", index: 1, value: 0.3 },
    ]);
  });

  it("a gate knob turned while forced off is the value restored", async () => {
    const core = await loadCore();
    core.shell.emit("durud:tone-reported", gateTone("A", 0.2, 0.1));
    core.toneEditorActions.applyNoiseGate(true);
    core.toneEditorActions.changeParameter("bias.noisegate", 1, 0.7);
    expect(localStorage.getItem("brindmoor.amp.savedNoiseGateParams")).toBe("[0.2,0.7]");
  });

  it.each([
    { name: "forcing off without a gate slot saves nothing and sends nothing", disable: true, stored: "1" },
    { name: "turning on with nothing saved sends nothing", disable: false, stored: "0" },
  ])("$name", async ({ disable, stored }) => {
    const core = await loadCore();
    if (!disable) core.shell.emit("durud:tone-reported", gateTone("A", 0.2, 0.1));
    else core.shell.emit("durud:tone-reported", tone("A", [["Booster", [0.5]]]));
    core.toneEditorActions.applyNoiseGate(disable);
    expect(localStorage.getItem("brindmoor.amp.disableNoiseGate")).toBe(stored);
    expect(localStorage.getItem("brindmoor.amp.savedNoiseGateParams")).toBeNull();
    expect(gateParams(core)).toEqual([]);
  });

  it("the forced-off state and the saved values survive a restart", async () => {
    let core = await loadCore();
    core.shell.emit("durud:tone-reported", gateTone("A", 0.2, 0.1));
    core.toneEditorActions.applyNoiseGate(true);
    core = await loadCore();
    expect(core.toneEditorStore.get().disableNoiseGate).toBe(true);
    core.shell.emit("durud:tone-reported", gateTone("A", 0, 0));
    core.toneEditorActions.applyNoiseGate(false);
    expect(gateParams(core).map((call) => call.value)).toEqual([0.2, 0.1]);
  });
});
