// The tone on the board: the amp's last report or the user's last sent tone,
// with the edits since. Every change for the amp leaves through the parameter sender.
import { toast } from "sonner";
import { ampApi, uiLog } from "./api";
import {
  NOISE_GATE_DSP,
  REVERB_DSP,
  REVERB_MODE_INDEX,
  modelByDspId,
  parameterMax,
  sameDsp,
  type ModelChoice,
} from "./catalogue";
import {
  copySlots,
  describeTone,
  editorPayload,
  neutralParams,
  slotFromEffect,
  slotsFromPayload,
  type EditorSlot,
} from "./editorSlots";
import { readGateDisabled, readSavedGateValues, writeGateDisabled, writeSavedGateValues } from "./noiseGateStorage";
import { createParameterSender } from "./parameterSender";
import { createStore } from "./store";
import type { DurudTonePayload, ToneRefDto, ToneTransfer } from "./types";

export interface ToneBaseline {
  toneName: string;
  slots: EditorSlot[];
}

export interface ToneEditorState {
  slots: EditorSlot[];
  toneName: string;
  isSendingTone: boolean;
  currentUserToneId: string | null;
  currentCloudToneId: string | null;
  currentPayloadMetaId: string | null;
  baseline: ToneBaseline | null;
  disableNoiseGate: boolean;
}

const emptyBoard = {
  slots: [],
  toneName: "",
  isSendingTone: false,
  currentUserToneId: null,
  currentCloudToneId: null,
  currentPayloadMetaId: null,
  baseline: null,
} satisfies Omit<ToneEditorState, "disableNoiseGate">;

export const toneEditorStore = createStore<ToneEditorState>({ ...emptyBoard, disableNoiseGate: readGateDisabled() });

export const parameterSender = createParameterSender(ampApi, () => toneEditorStore.get().disableNoiseGate);

// A send is in flight until a transfer event comes; an unlanded send keeps it so.
let sendPending = false;
let unlanded = false;

function publish(change: Partial<ToneEditorState>): void {
  toneEditorStore.update({ ...change, isSendingTone: sendPending || unlanded });
}

const metaIdOf = (payload: DurudTonePayload): string | null => payload.meta.id || null;

const findSlot = (slots: EditorSlot[], dspId: string) => slots.find((slot) => sameDsp(slot.writableDspId, dspId));
const noiseGateSlot = (slots: EditorSlot[]) => findSlot(slots, NOISE_GATE_DSP);

/** While the gate is forced off, the values a sent tone carries are the ones to restore later. */
function rememberGateValuesOfSentTone(slots: EditorSlot[]): void {
  const gate = noiseGateSlot(slots);
  if (toneEditorStore.get().disableNoiseGate && gate) writeSavedGateValues(gate.parameters.map((param) => param.value));
}

function rememberGateValue(index: number, value: number): void {
  const saved = readSavedGateValues() ?? noiseGateSlot(toneEditorStore.get().slots)!.parameters.map((p) => p.value);
  saved[index] = value;
  writeSavedGateValues(saved);
}

function sendThroughSender(payload: DurudTonePayload, name: string, refusedLog: string): void {
  parameterSender.sendTone(payload, name).catch((error: unknown) => {
    sendPending = false;
    publish({});
    uiLog(refusedLog + String(error));
  });
}

const replaceSlot = (slots: EditorSlot[], replaced: EditorSlot, next: EditorSlot) =>
  slots.map((slot) => (slot === replaced ? next : slot));

function changeParameter(dspId: string, index: number, value: number): void {
  const { slots } = toneEditorStore.get();
  const slot = findSlot(slots, dspId);
  if (!slot) return;
  const clamped = Math.min(Math.max(value, 0), parameterMax(slot.dspId, index));
  const next: EditorSlot = {
    ...slot,
    parameters: slot.parameters.map((param) => (param.index === index ? { ...param, value: clamped } : param)),
  };
  if (slot.writableDspId === REVERB_DSP && index === REVERB_MODE_INDEX) next.reverbModeValue = clamped;
  publish({ slots: replaceSlot(slots, slot, next) });
  if (toneEditorStore.get().disableNoiseGate && sameDsp(slot.writableDspId, NOISE_GATE_DSP)) rememberGateValue(index, clamped);
  parameterSender.sendParameter(dspId, index, clamped);
}

function toggleEffect(dspId: string, active: boolean): void {
  const { slots } = toneEditorStore.get();
  const slot = findSlot(slots, dspId);
  if (!slot) return;
  publish({ slots: replaceSlot(slots, slot, { ...slot, isEnabled: active }) });
  parameterSender.toggleEffect(dspId, active);
}

function swapEffect(oldDspId: string, newDspId: string, values?: number[]): void {
  const { slots } = toneEditorStore.get();
  const slot = findSlot(slots, oldDspId);
  if (!slot) return;
  const count = modelByDspId(newDspId)?.params.length ?? 3;
  const params = values?.length === count ? values.map((value, index) => ({ index, value })) : neutralParams(count);
  const next = slotFromEffect(slot.id, { active: slot.isEnabled, dspId: newDspId, params });
  publish({ slots: replaceSlot(slots, slot, next) });
  parameterSender.swapEffect(oldDspId, newDspId, params.map((param) => param.value));
}

const REVERB_SAME_MODE = 0.001;

function chooseEffect(name: string, slot: EditorSlot, choices: ModelChoice[]): void {
  const choice = choices.find((candidate) => candidate.name === name);
  if (!choice) return;
  if (choice.reverbModeValue !== undefined) {
    if (Math.abs(choice.reverbModeValue - (slot.reverbModeValue ?? 0)) < REVERB_SAME_MODE) return;
    changeParameter(slot.writableDspId, REVERB_MODE_INDEX, choice.reverbModeValue);
  } else if (!sameDsp(choice.dspId, slot.dspId)) {
    swapEffect(slot.writableDspId, choice.dspId);
  }
}

const MASTER_INDEX = 4;

function changeAmpOutputLevel(level: number): void {
  const amp = toneEditorStore.get().slots.find((slot) => slot.kind === "amp");
  if (amp) changeParameter(amp.writableDspId, MASTER_INDEX, Math.min(Math.max(level, 0), 1));
}

function sendTone(tone: ToneRefDto): void {
  const { payload, name } = tone;
  const ids = { meta: payload.meta.id, user: tone.userToneId, cloud: tone.cloudToneId };
  uiLog(`sendTone ${describeTone(name, ids)} while isSendingTone=${toneEditorStore.get().isSendingTone}`);
  sendPending = true;
  const slots = slotsFromPayload(payload);
  publish({
    toneName: name,
    slots,
    currentUserToneId: tone.userToneId ?? null,
    currentCloudToneId: tone.cloudToneId ?? null,
    currentPayloadMetaId: metaIdOf(payload),
  });
  rememberGateValuesOfSentTone(slots);
  sendThroughSender(payload, name, "sendTone was NOT accepted: ");
}

function isEcho(board: ToneEditorState, name: string, slots: EditorSlot[]): boolean {
  return (
    board.slots.length > 0 &&
    name.trim() === board.toneName.trim() &&
    slots.length === board.slots.length &&
    slots.every((slot, position) => sameDsp(slot.dspId, board.slots[position].dspId))
  );
}

/**
 * The amp answers a tone sent while the gate is forced off with zeroed gate
 * values; the board keeps the gate values the user has, or a later Save and
 * turning the gate on would lose them.
 */
function keepBoardGateValues(reported: EditorSlot[], board: EditorSlot[]): EditorSlot[] {
  return reported.map((slot, position) =>
    sameDsp(slot.writableDspId, NOISE_GATE_DSP) ? { ...slot, parameters: board[position].parameters.map((p) => ({ ...p })) } : slot,
  );
}

function loadToneFromAmp(payload: DurudTonePayload): void {
  const board = toneEditorStore.get();
  const name = payload.meta.name;
  const reported = slotsFromPayload(payload);
  const echo = isEcho(board, name, reported);
  uiLog(
    `loadToneFromAmp ${describeTone(name, { meta: payload.meta.id })} echo=${echo} board=${JSON.stringify(board.toneName)} — baseline captured`,
  );
  const slots = echo && board.disableNoiseGate ? keepBoardGateValues(reported, board.slots) : reported;
  publish({
    slots,
    toneName: name,
    ...(echo ? {} : { currentUserToneId: null, currentCloudToneId: null, currentPayloadMetaId: metaIdOf(payload) }),
    baseline: { toneName: name, slots: copySlots(slots) },
  });
}

/**
 * A page loaded after the board changed learns the tone on show over the amp's
 * reported tone: the edits stay unsaved edits against that baseline.
 */
function showTone(payload: DurudTonePayload): void {
  const name = payload.meta.name;
  uiLog(`showTone ${describeTone(name, { meta: payload.meta.id })} over baseline ${JSON.stringify(toneEditorStore.get().baseline?.toneName ?? null)}`);
  publish({ slots: slotsFromPayload(payload), toneName: name, currentPayloadMetaId: metaIdOf(payload) });
}

function markCurrentToneSaved(userToneId: string, name: string, payload?: DurudTonePayload, cloudToneId?: string | null): void {
  const slots = payload ? slotsFromPayload(payload) : toneEditorStore.get().slots;
  const metaId = payload ? metaIdOf(payload) : null;
  toneEditorStore.update({
    slots,
    toneName: name,
    currentUserToneId: userToneId,
    ...(cloudToneId !== undefined ? { currentCloudToneId: cloudToneId } : {}),
    ...(metaId ? { currentPayloadMetaId: metaId } : {}),
    baseline: { toneName: name, slots: copySlots(slots) },
  });
}

function clearTone(): void {
  sendPending = false;
  unlanded = false;
  publish(emptyBoard);
}

function restoreCurrentToneSnapshot(): void {
  const { baseline, isSendingTone, currentPayloadMetaId } = toneEditorStore.get();
  if (!baseline || isSendingTone) {
    uiLog(`restore skipped: baseline=${baseline ? "yes" : "none"} isSendingTone=${isSendingTone}`);
    return;
  }
  uiLog(`restore to baseline ${JSON.stringify(baseline.toneName)}`);
  sendPending = true;
  const slots = copySlots(baseline.slots);
  publish({ toneName: baseline.toneName, slots });
  rememberGateValuesOfSentTone(slots);
  sendThroughSender(editorPayload(baseline, currentPayloadMetaId), baseline.toneName, "restore was NOT accepted: ");
}

function applyNoiseGate(disable: boolean): void {
  const gate = noiseGateSlot(toneEditorStore.get().slots);
  if (disable) {
    if (gate) writeSavedGateValues(gate.parameters.map((param) => param.value));
    writeGateDisabled(true);
    toneEditorStore.update({ disableNoiseGate: true });
    gate?.parameters.forEach((param) => parameterSender.sendParameter(NOISE_GATE_DSP, param.index, 0));
    return;
  }
  writeGateDisabled(false);
  toneEditorStore.update({ disableNoiseGate: false });
  const saved = readSavedGateValues();
  if (gate && saved) saved.forEach((value, index) => parameterSender.sendParameter(NOISE_GATE_DSP, index, value));
}

export const toneEditorActions = {
  changeParameter,
  toggleEffect,
  swapEffect,
  chooseEffect,
  changeAmpOutputLevel,
  sendTone,
  loadToneFromAmp,
  markCurrentToneSaved,
  clearTone,
  restoreCurrentToneSnapshot,
  applyNoiseGate,
};

function onToneTransfer(transfer: ToneTransfer): void {
  console.debug(`[ui:tone] transfer=${transfer.state} tone=${transfer.toneId ?? "nil"} → isSendingTone=${transfer.isUnlandedSend}`);
  sendPending = false;
  unlanded = transfer.isUnlandedSend;
  publish({});
}

function onConnectionError(message: string): void {
  const { isSendingTone } = toneEditorStore.get();
  uiLog(`connectionError while isSendingTone=${isSendingTone}: ${message}`);
  if (isSendingTone) toast.error(message);
}

parameterSender.subscribe({
  onToneReported: loadToneFromAmp,
  onShownTone: showTone,
  onToneTransfer,
  onConnectionError,
  onConnectionPhase: (phase) => {
    if (phase !== "disconnected") return;
    uiLog(`disconnected while isSendingTone=${toneEditorStore.get().isSendingTone}`);
    clearTone();
  },
});
