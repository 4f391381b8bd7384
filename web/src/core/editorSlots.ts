// The board's slots and the tones built from them: pure functions.
import {
  MISSING_PREFIX,
  REVERB_DSP,
  REVERB_MODE_INDEX,
  defaultModelOfSlot,
  modelByDspId,
  parameterCountOf,
  resolveDspAlias,
  slotKeys,
  slotKindInfo,
  slotKindOfKey,
  type SlotKind,
} from "./catalogue";
import type { DurudTonePayload, Effect } from "./types";

export interface EditorParameter {
  index: number;
  value: number;
  label: string;
}

export interface EditorSlot {
  id: number;
  dspId: string;
  writableDspId: string;
  displayName: string;
  isEnabled: boolean;
  kind: SlotKind;
  isMissingPlaceholder: boolean;
  parameters: EditorParameter[];
  reverbModeValue?: number;
}

export function slotFromEffect(position: number, effect: Effect): EditorSlot {
  const dspId = effect.dspId;
  const writableDspId = resolveDspAlias(dspId);
  const model = modelByDspId(dspId) ?? modelByDspId(writableDspId);
  const isMissingPlaceholder = dspId.startsWith(MISSING_PREFIX);
  const kind: SlotKind = model
    ? slotKindOfKey(model.category)
    : isMissingPlaceholder
      ? slotKindOfKey(dspId.slice(MISSING_PREFIX.length))
      : "unknown";
  const parameters = [...effect.params]
    .sort((a, b) => a.index - b.index)
    .map((param) => ({
      index: param.index,
      value: param.value ?? 0,
      label: model?.params[param.index] ?? `Param ${param.index + 1}`,
    }));
  const slot: EditorSlot = {
    id: position,
    dspId,
    writableDspId,
    displayName: model?.name ?? slotKindInfo[kind].displayName,
    isEnabled: effect.active,
    kind,
    isMissingPlaceholder,
    parameters,
  };
  if (writableDspId === REVERB_DSP) {
    slot.reverbModeValue = parameters.find((param) => param.index === REVERB_MODE_INDEX)?.value;
  }
  return slot;
}

export const slotsFromPayload = (payload: DurudTonePayload): EditorSlot[] =>
  payload.sigpath.map((effect, position) => slotFromEffect(position, effect));

export const copySlots = (slots: EditorSlot[]): EditorSlot[] =>
  slots.map((slot) => ({ ...slot, parameters: slot.parameters.map((param) => ({ ...param })) }));

const VALUE_TOLERANCE = 0.0001;

/** Whether two boards differ in a way the user would call a change. */
export function slotsDiffer(a: EditorSlot[], b: EditorSlot[]): boolean {
  if (a.length !== b.length) return true;
  return a.some((slot, position) => {
    const other = b[position];
    if (slot.dspId !== other.dspId || slot.isEnabled !== other.isEnabled) return true;
    if (slot.parameters.length !== other.parameters.length) return true;
    return slot.parameters.some((param, i) => Math.abs(param.value - other.parameters[i].value) > VALUE_TOLERANCE);
  });
}

/** The board as a tone for the amp and the library. */
export function editorPayload(board: { toneName: string; slots: EditorSlot[] }, metaId: string | null): DurudTonePayload {
  return {
    bpm: null,
    loudness: null,
    extraGain: null,
    sigpath: board.slots.map((slot) => ({
      active: slot.isEnabled,
      dspId: slot.dspId,
      params: slot.parameters.map((param) => ({ index: param.index, value: param.value })),
    })),
    meta: { name: board.toneName, icon: "guitars", description: "", version: "1", id: metaId ?? "" },
  };
}

const NEW_TONE_VALUE = 0.5;

export const neutralParams = (count: number) =>
  Array.from({ length: count }, (_, index) => ({ index, value: NEW_TONE_VALUE }));

/** A fresh tone around the given amp, every other slot on its default model. */
export function newTonePayload(ampDspId: string): DurudTonePayload {
  return {
    bpm: 120,
    loudness: null,
    extraGain: null,
    sigpath: slotKeys.map((key) => {
      const dspId = key === "amp" ? ampDspId : defaultModelOfSlot(key);
      return { active: key === "amp", dspId, params: neutralParams(parameterCountOf(dspId)) };
    }),
    meta: { name: "New Tone", icon: "", description: "", version: "0", id: crypto.randomUUID() },
  };
}

/** A tone's name and ids for log lines. */
export function describeTone(name: string, ids: { meta?: string | null; user?: string | null; cloud?: string | null }): string {
  const parts = (["meta", "user", "cloud"] as const)
    .filter((key) => ids[key])
    .map((key) => `${key}=${ids[key]}`);
  return JSON.stringify(name) + (parts.length ? ` (${parts.join(" ")})` : "");
}
