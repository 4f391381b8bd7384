import { useCallback, useRef } from "react";
import { dialogOpened, giveFocusTo } from "./focus-keeper";
import { nothingFocused, type FocusMark } from "./focus-place";

/**
 * For a modal panel's content: on closing, the focus goes back to what opened
 * it, or, when that is gone or turned off meanwhile, to the nearest control
 * still there (in the dialog still open, else in the current view). A panel
 * whose content goes as it closes gives the focus back at once (./focus-keeper).
 */
export function useReturnFocus(onCloseAutoFocus?: (event: Event) => void) {
  const opener = useRef<FocusMark | null>(null);
  // Read as the content appears: a field in it may take the focus before the
  // panel's own first focus, so the opener is found in the focus history.
  const rememberOpener = useCallback((content: HTMLElement | null) => {
    if (content) opener.current = dialogOpened(content);
  }, []);
  const returnFocus = (event: Event) => {
    onCloseAutoFocus?.(event);
    if (event.defaultPrevented) return;
    event.preventDefault();
    // What the dialog did may have put the focus somewhere on purpose (the undo bar's Undo): it stays.
    if (nothingFocused()) giveFocusTo(opener.current);
  };
  return { ref: rememberOpener, onCloseAutoFocus: returnFocus };
}
