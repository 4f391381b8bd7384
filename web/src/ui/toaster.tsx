import { CircleCheckIcon, InfoIcon, Loader2Icon, OctagonXIcon, TriangleAlertIcon } from "lucide-react";
import { useEffect, useRef, useSyncExternalStore, type CSSProperties } from "react";
import { Toaster as Sonner } from "sonner";
import { focusMoving } from "./focus-keeper";
import { nothingFocused, usable } from "./focus-place";

const darkQuery = () => window.matchMedia("(prefers-color-scheme: dark)");

function useSystemTheme(): "light" | "dark" {
  return useSyncExternalStore(
    (changed) => {
      const query = darkQuery();
      query.addEventListener("change", changed);
      return () => query.removeEventListener("change", changed);
    },
    () => (darkQuery().matches ? "dark" : "light"),
  );
}

const TOAST_MS = 4000;

/**
 * Sonner holds its toasts open while its list is expanded, and collapses the list
 * only when the pointer leaves it. The focus that Alt+T moved there leaving it,
 * by any way, tells the list the same, so that its toasts time out again; and
 * when it left for nowhere (the focused toast was closed and went away), it
 * goes back where Alt+T took it from.
 */
function useFocusLeavingToasts() {
  const area = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const toasts = area.current;
    if (!toasts) return;
    let inside = false;
    let cameFrom: Element | null = null;
    const entered = (event: FocusEvent) => {
      if (inside) return;
      inside = true;
      cameFrom = event.relatedTarget instanceof Element ? event.relatedTarget : null;
    };
    const leave = (to: EventTarget | null) => {
      inside = false;
      const list = toasts.querySelector("[data-sonner-toaster]");
      list?.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: to }));
    };
    // Gone from under the focus: a closed toast taken away, or the whole list.
    const leftIfGone = () => {
      if (!inside || focusMoving() || toasts.contains(document.activeElement)) return;
      leave(null);
      if (nothingFocused() && usable(cameFrom)) cameFrom.focus();
    };
    // A toast's removal says so with a focusout in some engines and only by the removal in others.
    const left = (event: FocusEvent) => {
      if (event.relatedTarget === null) queueMicrotask(leftIfGone);
      else if (inside && !toasts.contains(event.relatedTarget as Node)) leave(event.relatedTarget);
    };
    const removals = new MutationObserver(leftIfGone);
    toasts.addEventListener("focusin", entered);
    toasts.addEventListener("focusout", left);
    removals.observe(toasts, { subtree: true, childList: true });
    return () => {
      toasts.removeEventListener("focusin", entered);
      toasts.removeEventListener("focusout", left);
      removals.disconnect();
    };
  }, []);
  return area;
}

/** The window's one toast area: bottom right, 4 s, three at a time, Alt+T to focus. */
export function Toaster() {
  const area = useFocusLeavingToasts();
  return (
    <div ref={area} className="contents">
      <Sonner
        theme={useSystemTheme()}
        position="bottom-right"
        duration={TOAST_MS}
        visibleToasts={3}
        hotkey={["altKey", "KeyT"]}
        className="toaster group"
        icons={{
          success: <CircleCheckIcon className="size-4" />,
          info: <InfoIcon className="size-4" />,
          warning: <TriangleAlertIcon className="size-4" />,
          error: <OctagonXIcon className="size-4" />,
          loading: <Loader2Icon className="size-4 animate-spin" />,
        }}
        style={
          {
            "--normal-bg": "var(--popover)",
            "--normal-text": "var(--popover-foreground)",
            "--normal-border": "var(--border)",
            "--border-radius": "var(--radius)",
          } as CSSProperties
        }
      />
    </div>
  );
}
