// The page's memory of where the keyboard focus has been: dialogs learn from it
// what opened them, and a control that is removed or turned off while it has
// the focus hands it to the nearest control instead of dropping it to the body.
import { controlOf, drawnItem, markOf, nothingFocused, placeNear, usable, type FocusMark } from "./focus-place";

const HISTORY_LENGTH = 16;

/** Newest last; null where the user put the focus nowhere, which makes older places stale. */
const history: (FocusMark | null)[] = [];

function remember(entry: FocusMark | null) {
  history.push(entry);
  if (history.length > HISTORY_LENGTH) history.shift();
}

// A menu opened with the pointer leaves the focus where it was (on an older
// control, or nowhere): what it was opened from is kept here until the menu takes the focus.
let pointerOpener: FocusMark | null = null;

/** Told by a menu's trigger as the pointer opens the menu: the menu's items stand for this element. */
export function noteMenuOpener(element: HTMLElement) {
  const control = controlOf(element);
  pointerOpener = control && markOf(control);
}

/** The control a newly focused menu item stands for: the menu's opener. */
function menuOpenerFor(previous: FocusMark | null | undefined): FocusMark | null {
  const opener = pointerOpener ?? (previous?.inMenu ? previous.menuOpener : (previous ?? null));
  pointerOpener = null;
  return opener;
}

/** The control that had the focus before the container took it; for a menu item, what opened its menu. */
function openerOf(container: Element): FocusMark | null {
  const outside = (entry: FocusMark) => !container.contains(entry.element) && !entry.ancestors.includes(container as HTMLElement);
  for (const entry of [...history].reverse()) {
    if (entry === null) return null;
    const candidate = entry.inMenu ? entry.menuOpener : entry;
    if (candidate && outside(candidate)) return candidate;
  }
  return null;
}

const dialogOpeners = new WeakMap<Element, FocusMark | null>();

/** Remembers, as a dialog appears, what opened it; answers that. */
export function dialogOpened(content: Element): FocusMark | null {
  const opener = openerOf(content);
  dialogOpeners.set(content, opener);
  return opener;
}

/** A list that draws only the items near the screen: brings the item of this key into the page, and answers whether it holds it. */
export type ItemRevealer = (key: string) => boolean;

const revealers = new Set<ItemRevealer>();

/** Registers a list's revealer while the list is shown; answers its removal. */
export function revealItemsWith(reveal: ItemRevealer): () => void {
  revealers.add(reveal);
  return () => revealers.delete(reveal);
}

const REVEAL_MS = 1000;

// An opener whose list item is being drawn again: it takes the focus once drawn,
// unless the focus went elsewhere first or the list took too long.
let awaited: { mark: FocusMark; key: string; until: number } | null = null;

/** Gives the focus back to what opened a dialog, or near it; an opener in a list item that is not drawn now is drawn first. */
export function giveFocusTo(opener: FocusMark | null) {
  const key = opener?.item?.key;
  if (opener && key !== undefined && !opener.element.isConnected && drawnItem(key) === undefined && [...revealers].some((reveal) => reveal(key))) {
    awaited = { mark: opener, key, until: Date.now() + REVEAL_MS };
    return;
  }
  placeNear(opener)?.focus();
}

/** Whether the focus waits for a list item to be drawn; gives it to the item once it is. */
function awaitingItem(): boolean {
  if (awaited === null) return false;
  if (!nothingFocused() || Date.now() > awaited.until) {
    awaited = null;
    return false;
  }
  if (drawnItem(awaited.key) === undefined) return true;
  const { mark } = awaited;
  awaited = null;
  placeNear(mark)?.focus();
  return true;
}

const closing = (layer: Element) => !layer.isConnected || layer.getAttribute("data-state") === "closed";

// Set by a focusout that names where the focus goes, until that element's focusin: in
// between, the body holds the focus for a moment, and work done then (a redraw) sees it there.
let moving = false;

/** Whether the focus is on its way from one element to another. */
export const focusMoving = () => moving;

/** Whether the element was taken out of the page by these changes (and maybe put back elsewhere). */
const takenOut = (element: HTMLElement, changes: readonly MutationRecord[]) =>
  changes.some((change) => [...change.removedNodes].some((node) => node.contains(element)));

/** After the focus went to the body: a control taken away from under it passes the focus on. */
function keepFocus(changes: readonly MutationRecord[]) {
  if (awaitingItem()) return;
  const last = history.at(-1);
  if (!last || moving || !nothingFocused()) return;
  if (usable(last.element)) {
    // Moved within the page (a list put in a new order): it keeps the focus.
    if (takenOut(last.element, changes)) return void placeNear(last)?.focus();
    // Still there: the user put the focus nowhere, and that stands.
    return remember(null);
  }
  // A dialog that closes with its content gone gives the focus back at once, not after its closing motion.
  if (last.layer !== null && dialogOpeners.has(last.layer) && closing(last.layer)) return giveFocusTo(dialogOpeners.get(last.layer) ?? null);
  // Dialogs, menus and the toasts put the focus back by themselves.
  if (last.layer !== null) return;
  remember(null);
  placeNear(last)?.focus();
}

/** Installed once, before the page renders. */
export function installFocusKeeper() {
  const observer = new MutationObserver(keepFocus);
  document.addEventListener(
    "focusin",
    (event) => {
      moving = false;
      if (!(event.target instanceof HTMLElement)) return;
      const mark = markOf(event.target);
      if (!mark.inMenu) pointerOpener = null;
      remember(mark.inMenu ? { ...mark, menuOpener: menuOpenerFor(history.at(-1)) } : mark);
    },
    true,
  );
  // Some engines tell of a focused control's removal with a focusout, others only by the removal itself.
  document.addEventListener(
    "focusout",
    (event) => {
      moving = event.relatedTarget !== null;
      if (!moving) queueMicrotask(() => keepFocus(observer.takeRecords()));
    },
    true,
  );
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["disabled"] });
}
