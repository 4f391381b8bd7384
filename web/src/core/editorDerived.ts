// Values the views read off the board, each computed from a given state.
import { ampGroupInfo, ampGroupOf, REVERB_MODE_INDEX, sameDsp, type ModelChoice } from "./catalogue";
import { editorPayload, slotsDiffer, type EditorSlot } from "./editorSlots";
import { toneEditorStore, type ToneEditorState } from "./toneEditorStore";
import { toneIdentityKey } from "./toneIdentity";

const current = () => toneEditorStore.get();

export function currentTonePayload(name: string, state: ToneEditorState = current()) {
  if (state.slots.length === 0) return null;
  return editorPayload({ toneName: name, slots: state.slots }, state.currentPayloadMetaId);
}

export function currentIdentityKey(state: ToneEditorState = current()): string | null {
  const payload = currentTonePayload(state.toneName, state);
  if (!payload) return null;
  return toneIdentityKey({
    name: state.toneName,
    payload,
    cloudToneId: state.currentCloudToneId,
    userToneId: state.currentUserToneId,
  });
}

export function isToneDirty(state: ToneEditorState = current()): boolean {
  const { baseline } = state;
  if (!baseline || state.isSendingTone) return false;
  return baseline.toneName !== state.toneName || slotsDiffer(baseline.slots, state.slots);
}

const MASTER_INDEX = 4;

export function masterVolume(state: ToneEditorState = current()): number | null {
  const amp = state.slots.find((slot) => slot.kind === "amp");
  return amp?.parameters.find((param) => param.index === MASTER_INDEX)?.value ?? null;
}

export interface NowPlaying {
  name: string;
  ampName?: string;
  ampIconName?: string;
}

export function nowPlayingInfo(state: ToneEditorState = current()): NowPlaying {
  if (state.slots.length === 0) return { name: "No tone" };
  const info: NowPlaying = { name: state.toneName || "No tone" };
  const amp = state.slots.find((slot) => slot.kind === "amp");
  if (amp) {
    info.ampName = amp.displayName;
    info.ampIconName = ampGroupInfo(ampGroupOf(state.slots.map((slot) => slot.dspId))).iconName;
  }
  return info;
}

export function isSlotShownEnabled(slot: EditorSlot, state: ToneEditorState = current()): boolean {
  if (slot.kind === "noiseGate" && state.disableNoiseGate) return false;
  return slot.isEnabled;
}

const REVERB_MATCH = 0.05;

export function chosenModelName(slot: EditorSlot, choices: ModelChoice[]): string {
  if (slot.kind === "reverb" && slot.reverbModeValue !== undefined) {
    const value = slot.reverbModeValue;
    const mode = choices.find(
      (choice) => choice.reverbModeValue !== undefined && Math.abs(choice.reverbModeValue - value) <= REVERB_MATCH,
    );
    return mode?.name ?? slot.displayName;
  }
  if (slot.kind === "reverb") return slot.displayName;
  return choices.find((choice) => sameDsp(choice.dspId, slot.dspId))?.name ?? slot.displayName;
}

export function visibleParameters(slot: EditorSlot) {
  return slot.kind === "reverb" ? slot.parameters.filter((param) => param.index !== REVERB_MODE_INDEX) : slot.parameters;
}
