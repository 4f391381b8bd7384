// Where the keyboard focus goes when the element that should have it is gone
// or turned off: the nearest control still there, inside the dialog that is
// still open, else in the current view. Never nowhere while a control exists.

/** A focused element with what surrounded it then, so that a place near it can be found once it is gone. */
export interface FocusMark {
  element: HTMLElement;
  /** Nearest first; the page's top-level containers are left out, as every control is near them. */
  ancestors: readonly HTMLElement[];
  /** The popup it was in (a dialog, a menu, the toasts), which places the focus on its own. */
  layer: Element | null;
  /** Whether that popup is a menu: its items are only passed through, and what opened the menu stands for them. */
  inMenu: boolean;
  /** For an item of a menu: the control the menu was opened from, when known. */
  menuOpener: FocusMark | null;
  /** The list item it lay in, by the item's key, and its place among the item's controls: a list may draw the item anew. */
  item: { key: string; index: number } | null;
}

/** Marks a list item whose element a list may remove and draw again (scrolled away and back, moved): the focus finds it by the key. */
export const focusItem = (key: string) => ({ "data-focus-item": key });

const MENU = "[role=menu], [role=listbox]";
const LAYER = `[role=dialog], [role=alertdialog], ${MENU}, [data-sonner-toaster]`;
const OPEN_DIALOG = "[role=dialog][data-state=open], [role=alertdialog][data-state=open]";
const FOCUSABLE = "a[href], button, input, select, textarea, summary, [tabindex], [contenteditable=true]";

function ancestorsOf(element: HTMLElement): HTMLElement[] {
  const ancestors: HTMLElement[] = [];
  for (let node = element.parentElement; node && node.parentElement && node.parentElement !== document.body; node = node.parentElement) ancestors.push(node);
  return ancestors;
}

const ITEM = "[data-focus-item]";
const controlsOf = (root: Element) => [...root.querySelectorAll<HTMLElement>(FOCUSABLE)];

function itemPlaceOf(element: HTMLElement): FocusMark["item"] {
  const item = element.closest<HTMLElement>(ITEM);
  return item && { key: item.dataset.focusItem ?? "", index: controlsOf(item).indexOf(element) };
}

export function markOf(element: HTMLElement): FocusMark {
  const layer = element.closest(LAYER);
  return { element, ancestors: ancestorsOf(element), layer, inMenu: layer?.matches(MENU) ?? false, menuOpener: null, item: itemPlaceOf(element) };
}

/** Whether the focus rests on nothing: the page's body, or an element no longer in the page. */
export function nothingFocused(): boolean {
  const active = document.activeElement;
  return active === null || active === document.body || !active.isConnected;
}

/** Whether the focus can be put on the element now: there, enabled, shown and not made inert. */
export function usable(element: Element | null): element is HTMLElement {
  return (
    element instanceof HTMLElement &&
    element.isConnected &&
    !element.matches(":disabled") &&
    element.closest("[inert]") === null &&
    element.getClientRects().length > 0 &&
    getComputedStyle(element).visibility !== "hidden"
  );
}

const tabbable = (element: HTMLElement) => element.tabIndex >= 0 && usable(element);

const tabbablesIn = (root: Element) => controlsOf(root).filter(tabbable);

/** The element when it takes the focus itself, else its first control (a card that a right click opened a menu on). */
export const controlOf = (element: HTMLElement): HTMLElement | null => (element.matches(FOCUSABLE) ? element : (tabbablesIn(element)[0] ?? null));

/** The dialog opened last of those still open: the focus may not leave it. */
const topmostOpenDialog = (): HTMLElement | null => [...document.querySelectorAll<HTMLElement>(OPEN_DIALOG)].at(-1) ?? null;

/** The list item of this key now in the page, if any. */
export const drawnItem = (key: string): HTMLElement | undefined =>
  [...document.querySelectorAll<HTMLElement>(ITEM)].find((element) => element.dataset.focusItem === key);

/** The same control of the same list item drawn anew, else that item's first control. */
function sameItemAgain({ item }: FocusMark, scope: Element): HTMLElement | null {
  const again = item && drawnItem(item.key);
  if (!again || !scope.contains(again)) return null;
  const control = controlsOf(again)[item.index];
  return usable(control) ? control : (tabbablesIn(again)[0] ?? null);
}

/** In the nearest surrounding that still has a control: the one after the element, else the one before it. */
function besideConnected(element: HTMLElement, scope: Element): HTMLElement | null {
  for (const ring of ancestorsOf(element).filter((ancestor) => scope.contains(ancestor))) {
    const others = tabbablesIn(ring).filter((candidate) => candidate !== element && !candidate.contains(element));
    const after = others.find((candidate) => element.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_FOLLOWING);
    const before = others.filter((candidate) => element.compareDocumentPosition(candidate) & Node.DOCUMENT_POSITION_PRECEDING).at(-1);
    const near = after ?? before;
    if (near) return near;
  }
  return null;
}

/** In the nearest surrounding still there that has a control: its first. */
function whereItWas(mark: FocusMark, scope: Element): HTMLElement | null {
  for (const ring of mark.ancestors) {
    if (!ring.isConnected || !scope.contains(ring)) continue;
    const [first] = tabbablesIn(ring);
    if (first) return first;
  }
  return null;
}

/** The dialog's first control (or the dialog itself); with none open, the current view's first control. */
function firstPlace(dialog: HTMLElement | null): HTMLElement | null {
  if (dialog) return tabbablesIn(dialog)[0] ?? dialog;
  for (const area of document.querySelectorAll("[data-slot=view], [data-slot=sidebar-inset]")) {
    const [first] = tabbablesIn(area);
    if (first) return first;
  }
  return null;
}

/** The mark's element when the focus can go back to it, else the nearest place that can take it. */
export function placeNear(mark: FocusMark | null): HTMLElement | null {
  const dialog = topmostOpenDialog();
  const scope = dialog ?? document.body;
  if (mark === null) return firstPlace(dialog);
  const { element } = mark;
  if (usable(element) && scope.contains(element)) return element;
  const again = element.isConnected ? null : sameItemAgain(mark, scope);
  if (again) return again;
  const near = element.isConnected ? besideConnected(element, scope) : whereItWas(mark, scope);
  return near ?? firstPlace(dialog);
}
