import { isMacintosh } from "../../../core/shellOperations";

/** The platform's shortcut modifier: Cmd on macOS, Ctrl elsewhere. */
export const hasShortcutModifier = (event: KeyboardEvent): boolean => (isMacintosh() ? event.metaKey : event.ctrlKey);

// Controls that handle their own keys.
const SELF_HANDLING = 'input, textarea, select, [contenteditable=""], [contenteditable="true"], [role=slider], [role=switch], [role=menu], [role=menuitem], [role=menuitemcheckbox]';
const ACTIVATES_ON_ENTER = "button, a, [role=button], [role=link]";

export interface BoardKeyContext {
  saving: boolean;
  slotCount: number;
  selected: number | null;
  focused: Element | null;
}

export type BoardKeyAction =
  | { kind: "toggleShelf" }
  | { kind: "playShelf"; position: number }
  | { kind: "select"; slot: number }
  | { kind: "toggleSelected" }
  | { kind: "none" };

const AMP_SLOT = 3;

/** What a key press on the board does; the first rule that applies wins. */
export function boardKeyAction(event: KeyboardEvent, context: BoardKeyContext): BoardKeyAction {
  const none = { kind: "none" } as const;
  if (context.saving) return none;
  if (context.focused?.closest(SELF_HANDLING)) return none;
  const modifier = hasShortcutModifier(event);
  if (modifier && event.key.toLowerCase() === "j") return { kind: "toggleShelf" };
  if (modifier && /^[1-9]$/.test(event.key)) return { kind: "playShelf", position: Number(event.key) - 1 };
  if (event.ctrlKey || event.altKey || event.metaKey) return none;
  if ((event.key === "ArrowLeft" || event.key === "ArrowRight") && context.slotCount > 0) {
    const from = context.selected ?? AMP_SLOT;
    const step = event.key === "ArrowRight" ? 1 : -1;
    return { kind: "select", slot: (from + step + context.slotCount) % context.slotCount };
  }
  if (event.key === "Enter") {
    if (context.focused?.closest(ACTIVATES_ON_ENTER)) return none;
    if (context.selected !== null) return { kind: "toggleSelected" };
  }
  return none;
}
