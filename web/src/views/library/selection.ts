// The click rule and the targets of per-tone actions, as pure functions of
// the selection, the anchor and the visible order.

export interface Selection {
  ids: ReadonlySet<string>;
  anchor: string | null;
}

export const emptySelection: Selection = { ids: new Set(), anchor: null };

export interface Modifiers {
  shiftKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
}

export type ClickOutcome = { kind: "play" } | { kind: "select"; selection: Selection };

export function toggled(selection: Selection, id: string): Selection {
  const ids = new Set(selection.ids);
  if (!ids.delete(id)) ids.add(id);
  return { ids, anchor: id };
}

/** What a click on a tone does: play it, select a range, or toggle it. */
export function clickOutcome(selection: Selection, id: string, modifiers: Modifiers, visibleIds: readonly string[]): ClickOutcome {
  const plain = !modifiers.shiftKey && !modifiers.ctrlKey && !modifiers.metaKey;
  if (plain && selection.ids.size === 0) return { kind: "play" };
  if (modifiers.shiftKey && selection.anchor !== null) {
    const from = visibleIds.indexOf(selection.anchor);
    const to = visibleIds.indexOf(id);
    if (from >= 0 && to >= 0) {
      const ids = new Set(selection.ids);
      for (const rangeId of visibleIds.slice(Math.min(from, to), Math.max(from, to) + 1)) ids.add(rangeId);
      return { kind: "select", selection: { ids, anchor: selection.anchor } };
    }
  }
  return { kind: "select", selection: toggled(selection, id) };
}

/** The visible tones that are selected, in visible order. */
export const visibleSelection = <T extends { id: string }>(visible: readonly T[], selection: Selection): T[] =>
  visible.filter((tone) => selection.ids.has(tone.id));

/**
 * The ids a per-tone action works on: the whole visible selection when the tone
 * is in it (and the selection is to be cleared), else the tone alone.
 */
export function actionTarget(id: string, selection: Selection, visibleSelected: readonly { id: string }[]) {
  if (selection.ids.has(id)) return { ids: visibleSelected.map((tone) => tone.id), clearsSelection: true };
  return { ids: [id], clearsSelection: false };
}
