// The Library view's selection and anchor, with the click rule and action targets.
import { useState } from "react";
import type { UserTone } from "../../core/types";
import { actionTarget, clickOutcome, emptySelection, toggled, visibleSelection, type Modifiers, type Selection } from "./selection";

export function useToneSelection(visible: readonly UserTone[]) {
  const [selection, setSelection] = useState<Selection>(emptySelection);
  const selected = visibleSelection(visible, selection);
  return {
    selection,
    selected,
    clear: () => setSelection(emptySelection),
    toggle: (id: string) => setSelection((held) => toggled(held, id)),
    /** Answers true when the click means "play". */
    click(id: string, modifiers: Modifiers): boolean {
      const outcome = clickOutcome(selection, id, modifiers, visible.map((tone) => tone.id));
      if (outcome.kind === "play") return true;
      setSelection(outcome.selection);
      return false;
    },
    /** The ids a per-tone action works on; clears the selection when they are the selection. */
    target(id: string): string[] {
      const { ids, clearsSelection } = actionTarget(id, selection, selected);
      if (clearsSelection) setSelection(emptySelection);
      return ids;
    },
    /** The visible selection when the tone is in it, else the tone alone; the selection stays. */
    toneOrSelection: (tone: UserTone): UserTone[] => (selection.ids.has(tone.id) ? selected : [tone]),
  };
}
