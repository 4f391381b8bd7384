// Where the keyboard focus goes when a menu closes, and what may take it then.
import { nothingFocused } from "./focus-place";

const closingPopup = ":is([role=menu], [role=dialog], [role=alertdialog])[data-state=closed]";

/** Whether the focus is left with nothing to hold it: on nothing, or in a menu or dialog that is closing. */
export function focusLeftBehind(): boolean {
  return nothingFocused() || document.activeElement?.closest(closingPopup) != null;
}

let givingBack = false;

/**
 * The close handler of a menu's popup. A closing menu gives the focus back to
 * where it came from only while the focus rests on nothing: once something
 * else has taken it (the undo bar of the change chosen, a dialog the entry
 * opened), it stays there. The focus given back opens no tooltip
 * (`isFocusGivenBack`), so none lies over the page by itself after the menu.
 */
export const giveFocusBack =
  (handler?: (event: Event) => void) =>
  (event: Event): void => {
    handler?.(event);
    if (event.defaultPrevented) return;
    if (!nothingFocused()) {
      event.preventDefault();
      return;
    }
    // The menu moves the focus right after this handler, within the same task.
    givingBack = true;
    queueMicrotask(() => {
      givingBack = false;
    });
  };

/** Whether the focus now arriving is given back by a closing menu. */
export const isFocusGivenBack = (): boolean => givingBack;
