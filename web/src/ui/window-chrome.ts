// The window's own controls that the page draws in place of a native title
// bar: the title strip with its buttons and drag region, and the resize edges.
// Like a native title bar they lie above every dialog and panel (z-50) and stay
// live while one is open; pressing them answers no open dialog. The strip
// (z-55) lies under the popups of the page's controls (tooltips, selects and
// menus, z-60); placed popups keep below it, and one that still reaches it (a
// long select list) never covers the window's buttons (z-65) or the resize
// edges (z-70), which lie above every popup.

/** Keeps a placed popup (tooltip, menu, select list) out of the title strip, 36 px high: it flips or shifts below it. */
export const clearOfTitleStrip = { top: 36 } as const;

/** Marks an element as part of the window's controls. */
export const windowChrome = { "data-window-chrome": "" } as const;

interface OutsideEvent {
  target: EventTarget | null;
  preventDefault(): void;
}

/**
 * Wraps a modal's handler of presses and focus outside it: those on the
 * window's controls leave the modal open, as a native title bar would.
 */
export const unlessOnWindowChrome =
  <E extends OutsideEvent>(handler?: (event: E) => void) =>
  (event: E) => {
    if (event.target instanceof Element && event.target.closest("[data-window-chrome]")) event.preventDefault();
    else handler?.(event);
  };
