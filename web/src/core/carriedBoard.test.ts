import { describe, expect, it } from "vitest";
import { tone } from "../test-core";
import { carriedBoardApplies, carriedBoardOf, carriedOver, type CarriedBoard } from "./carriedBoard";
import { slotsFromPayload } from "./editorSlots";
import type { ToneEditorState } from "./toneEditorStore";
import type { DurudTonePayload } from "./types";

const ampTone = (change: (payload: DurudTonePayload) => void = () => {}) => {
  const payload = tone("Warm", [["bias.noisegate", [0.2, 0.1]], ["Booster", [0.5]], ["Twin", [0.5, 0.5, 0.5, 0.5, 0.6]]], "m0");
  change(payload);
  return payload;
};

const board = (payload: DurudTonePayload, extra: Partial<ToneEditorState> = {}): ToneEditorState => ({
  slots: slotsFromPayload(payload),
  toneName: "Saved",
  isSendingTone: false,
  currentUserToneId: "u1",
  currentCloudToneId: "c1",
  currentPayloadMetaId: "m1",
  baseline: { toneName: "Saved", slots: slotsFromPayload(payload) },
  disableNoiseGate: false,
  ...extra,
});

const carried: CarriedBoard = carriedBoardOf(board(ampTone()), "Durud 40 BLE", ampTone())!;

const report = (...events: [event: string, payload: unknown][]) => events.map(([event, payload]) => ({ event, payload }));
const connected = ["durud:connection-phase", "connected"] as [string, unknown];
const named = (name: string) => ["durud:amp-name", name] as [string, unknown];
const reported = (payload: DurudTonePayload) => ["durud:tone-reported", payload] as [string, unknown];

describe("whether a state report still describes the carried board", () => {
  it.each([
    { name: "the same amp, connected, with the same tone", events: report(connected, named("Durud 40 BLE"), reported(ampTone())), applies: true },
    {
      name: "the same, with edits on show and a tone on its way",
      events: report(
        connected,
        named("Durud 40 BLE"),
        ["durud:amp-contact", null],
        reported(ampTone()),
        ["durud:shown-tone", ampTone((t) => (t.sigpath[1].params[0].value = 0.9))],
        ["durud:tone-transfer", { state: "sending", toneId: null, isUnlandedSend: true }],
      ),
      applies: true,
    },
    { name: "another amp", events: report(connected, named("Durud Mini BLE"), reported(ampTone())), applies: false },
    { name: "no chosen amp where one was chosen", events: report(connected, reported(ampTone())), applies: false },
    { name: "a link not connected", events: report(["durud:connection-phase", "connecting"], named("Durud 40 BLE"), reported(ampTone())), applies: false },
    { name: "a disconnected link (no phase reported)", events: report(named("Durud 40 BLE")), applies: false },
    { name: "no tone reported", events: report(connected, named("Durud 40 BLE")), applies: false },
    { name: "another tone name", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => (t.meta.name = "Lead")))), applies: false },
    { name: "another meta id", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => (t.meta.id = "m9")))), applies: false },
    { name: "another value", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => (t.sigpath[2].params[4].value = 0.61)))), applies: false },
    { name: "another on/off state", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => (t.sigpath[1].active = false)))), applies: false },
    { name: "another model", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => (t.sigpath[1].dspId = "Fuzz")))), applies: false },
    { name: "a slot fewer", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => t.sigpath.pop()))), applies: false },
    { name: "a parameter fewer", events: report(connected, named("Durud 40 BLE"), reported(ampTone((t) => t.sigpath[2].params.pop()))), applies: false },
  ])("$name: $applies", ({ events, applies }) => {
    expect(carriedBoardApplies(carried, events)).toBe(applies);
  });

  it("without a chosen amp on either side the tone decides", () => {
    const unnamed = carriedBoardOf(board(ampTone()), null, ampTone())!;
    expect(carriedBoardApplies(unnamed, report(connected, reported(ampTone())))).toBe(true);
    expect(carriedBoardApplies(unnamed, report(connected, named("Durud 40 BLE"), reported(ampTone())))).toBe(false);
  });
});

describe("what is carried", () => {
  it("the page-only fields, tied to the amp's tone; nothing without a board or an amp tone", () => {
    expect(carried).toMatchObject({
      ampName: "Durud 40 BLE",
      ampTone: ampTone(),
      board: { toneName: "Saved", currentUserToneId: "u1", currentCloudToneId: "c1", currentPayloadMetaId: "m1", baseline: { toneName: "Saved" } },
      noiseGateValues: null,
    });
    expect(carriedBoardOf(board(ampTone()), "Durud 40 BLE", null)).toBeNull();
    expect(carriedBoardOf(board(ampTone(), { slots: [] }), "Durud 40 BLE", ampTone())).toBeNull();
  });

  it("the board's gate values only while the gate is forced off", () => {
    expect(carriedBoardOf(board(ampTone(), { disableNoiseGate: true }), null, ampTone())!.noiseGateValues).toEqual([0.2, 0.1]);
  });

  it("goes over the slots on show, which keep their edits; forced-off gate values replace the amp's zeros", () => {
    const gateOff = carriedBoardOf(board(ampTone(), { disableNoiseGate: true }), null, ampTone())!;
    const onShow = slotsFromPayload(ampTone((t) => {
      t.sigpath[0].params.forEach((param) => (param.value = 0));
      t.sigpath[1].params[0].value = 0.9;
    }));
    const change = carriedOver(gateOff, onShow);
    expect(change).toMatchObject({ toneName: "Saved", currentUserToneId: "u1", currentCloudToneId: "c1", currentPayloadMetaId: "m1" });
    expect(change.slots!.map((slot) => slot.parameters.map((param) => param.value))).toEqual([[0.2, 0.1], [0.9], [0.5, 0.5, 0.5, 0.5, 0.6]]);
    expect(carriedOver(carried, onShow).slots).toEqual(onShow);
  });
});
