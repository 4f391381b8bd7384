import { isInvertedBpm, parameterMax, switchLabels } from "../../../core/catalogue";
import { CHANGE_THRESHOLD } from "../../../core/parameterSender";
import type { EditorParameter, EditorSlot } from "../../../core/editorSlots";
import { toneEditorActions } from "../../../core/toneEditorStore";
import { Knob } from "./Knob";
import { Switch } from "./Switch";

/**
 * Applies a control's report to the slot: inverted knobs report 1 − value,
 * and a report within the threshold of the stored value is dropped.
 */
export function applyReport(slot: EditorSlot, parameter: EditorParameter, reported: number): void {
  const value = isInvertedBpm(slot.dspId, parameter.index) ? 1 - reported : reported;
  if (Math.abs(value - parameter.value) <= CHANGE_THRESHOLD) return;
  toneEditorActions.changeParameter(slot.writableDspId, parameter.index, value);
}

/** The switch or knob of one parameter of the selected slot. */
export function ParameterControl({ slot, parameter, accent }: { slot: EditorSlot; parameter: EditorParameter; accent: string }) {
  const bypassed = !slot.isEnabled;
  const onChange = (reported: number) => applyReport(slot, parameter, reported);
  const labels = switchLabels(slot.dspId, parameter.index);
  if (labels) {
    const [offLabel, onLabel] = labels;
    return (
      <Switch label={parameter.label} offLabel={offLabel} onLabel={onLabel} value={parameter.value} accent={accent} bypassed={bypassed} onChange={onChange} />
    );
  }
  const shown = isInvertedBpm(slot.dspId, parameter.index) ? 1 - parameter.value : parameter.value;
  return (
    <Knob
      label={parameter.label}
      value={shown}
      max={parameterMax(slot.dspId, parameter.index)}
      accent={accent}
      bypassed={bypassed}
      onChange={onChange}
    />
  );
}
