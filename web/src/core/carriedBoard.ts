// What the page alone knows of the board, carried over a reload: the amp
// session tells a new page the amp's tone and the tone on show, but not which
// library or ToneHarbor tone the board is, a baseline taken by a save, the name
// it was saved under, or the gate values behind a forced-off noise gate.
// Pure decisions; keeping and restoring it is another module's job.
import { NOISE_GATE_DSP, sameDsp } from "./catalogue";
import type { EditorSlot } from "./editorSlots";
import type { ToneEditorState } from "./toneEditorStore";
import type { ConnectionPhase, DurudTonePayload, Effect, ReportedEvent } from "./types";

/** The board's fields that no state report carries. */
export type PageOnlyBoard = Pick<
  ToneEditorState,
  "toneName" | "baseline" | "currentUserToneId" | "currentCloudToneId" | "currentPayloadMetaId"
>;

export interface CarriedBoard {
  /** The chosen amp's name, null when none was chosen in this run. */
  ampName: string | null;
  /** The amp's last reported tone as the page took it. */
  ampTone: DurudTonePayload;
  board: PageOnlyBoard;
  /** The board's noise-gate values while the gate is forced off: the amp holds zeros in their place. */
  noiseGateValues: number[] | null;
}

const isNoiseGate = (slot: EditorSlot) => sameDsp(slot.writableDspId, NOISE_GATE_DSP);

/** What to carry of this board; null when there is no board or no amp tone to tie it to. */
export function carriedBoardOf(
  state: ToneEditorState,
  ampName: string | null,
  ampTone: DurudTonePayload | null,
): CarriedBoard | null {
  if (!ampTone || state.slots.length === 0) return null;
  const { toneName, baseline, currentUserToneId, currentCloudToneId, currentPayloadMetaId } = state;
  const gate = state.disableNoiseGate ? state.slots.find(isNoiseGate) : undefined;
  return {
    ampName,
    ampTone,
    board: { toneName, baseline, currentUserToneId, currentCloudToneId, currentPayloadMetaId },
    noiseGateValues: gate ? gate.parameters.map((param) => param.value) : null,
  };
}

const sameEffect = (a: Effect, b: Effect) =>
  a.active === b.active &&
  a.dspId === b.dspId &&
  a.params.length === b.params.length &&
  a.params.every((param, i) => param.index === b.params[i].index && param.value === b.params[i].value);

/** The same tone as the amp reported it: name, meta id and every slot exactly. */
const sameTone = (a: DurudTonePayload, b: DurudTonePayload) =>
  a.meta.name === b.meta.name &&
  a.meta.id === b.meta.id &&
  a.sigpath.length === b.sigpath.length &&
  a.sigpath.every((effect, i) => sameEffect(effect, b.sigpath[i]));

interface ReportedLink {
  phase: ConnectionPhase;
  ampName: string | null;
  ampTone: DurudTonePayload | null;
}

/** The link a state report describes; what it leaves out is as a new page starts out knowing it. */
function reportedLink(report: ReportedEvent[]): ReportedLink {
  const link: ReportedLink = { phase: "disconnected", ampName: null, ampTone: null };
  for (const { event, payload } of report) {
    if (event === "durud:connection-phase") link.phase = payload as ConnectionPhase;
    else if (event === "durud:amp-name") link.ampName = payload as string;
    else if (event === "durud:tone-reported") link.ampTone = payload as DurudTonePayload;
  }
  return link;
}

/**
 * Whether the report still describes the board that was carried: the same amp,
 * connected, and the amp's tone still the one the page last took. A tone the
 * amp reported, another amp or a lost link since leave the report to hold.
 */
export function carriedBoardApplies(carried: CarriedBoard, report: ReportedEvent[]): boolean {
  const link = reportedLink(report);
  return (
    link.phase === "connected" &&
    link.ampName === carried.ampName &&
    link.ampTone !== null &&
    sameTone(link.ampTone, carried.ampTone)
  );
}

/** The change that puts the carried board over the tone on show, whose slots keep the edits made since. */
export function carriedOver(carried: CarriedBoard, slots: EditorSlot[]): Partial<ToneEditorState> {
  const values = carried.noiseGateValues;
  const withGateValues = (slot: EditorSlot): EditorSlot =>
    values && isNoiseGate(slot)
      ? { ...slot, parameters: slot.parameters.map((param, i) => ({ ...param, value: values[i] ?? param.value })) }
      : slot;
  return { ...carried.board, slots: slots.map(withGateValues) };
}
