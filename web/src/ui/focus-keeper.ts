// The page's memory of where the keyboard focus has been: dialogs learn from it
// what opened them, and a control that is removed or turned off while it has
// the focus hands it to the nearest control instead of dropping it to the body.
import { markOf, nothingFocused, placeNear, usable, type FocusMark } from "./focus-place";

const HISTORY_LENGTH = 16;

/** Newest last; null where the user put the focus nowhere, which makes older places stale. */
const history: (FocusMark | null)[] = [];

function remember(entry: FocusMark | null) {
  history.push(entry);
  if (history.length > HISTORY_LENGTH) history.shift();
}

/**
 * The control that had the focus before the container took it. A menu item
 * stands for nothing of its own (it goes with its menu): the menu's opener does.
 */
export function openerOf(container: Element): FocusMark | null {
  for (const entry of [...history].reverse()) {
    if (entry === null) return null;
    if (entry.inMenu || container.contains(entry.element) || entry.ancestors.includes(container as HTMLElement)) continue;
    return entry;
  }
  return null;
}

// Set by a focusout that names where the focus goes, until that element's focusin: in
// between, the body holds the focus for a moment, and work done then (a redraw) sees it there.
let moving = false;

/** Whether the focus is on its way from one element to another. */
export const focusMoving = () => moving;

/** After the focus went to the body: a control taken away from under it passes the focus on. */
function keepFocus() {
  const last = history.at(-1);
  if (!last || moving || !nothingFocused()) return;
  // Still usable: the user put the focus nowhere, and that stands.
  if (usable(last.element)) return remember(null);
  // Dialogs, menus and the toasts put the focus back by themselves.
  if (last.layer !== null) return;
  remember(null);
  placeNear(last)?.focus();
}

/** Installed once, before the page renders. */
export function installFocusKeeper() {
  document.addEventListener(
    "focusin",
    (event) => {
      moving = false;
      if (event.target instanceof HTMLElement) remember(markOf(event.target));
    },
    true,
  );
  // Some engines tell of a focused control's removal with a focusout, others only by the removal itself.
  document.addEventListener(
    "focusout",
    (event) => {
      moving = event.relatedTarget !== null;
      if (!moving) queueMicrotask(keepFocus);
    },
    true,
  );
  new MutationObserver(keepFocus).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"] });
}
