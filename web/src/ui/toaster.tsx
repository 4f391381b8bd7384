import { CircleCheckIcon, InfoIcon, Loader2Icon, OctagonXIcon, TriangleAlertIcon } from "lucide-react";
import { useSyncExternalStore, type CSSProperties, type FocusEvent } from "react";
import { Toaster as Sonner } from "sonner";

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
 * only when the pointer leaves it: the focus that Alt+T moved there leaving it
 * tells the list the same, so that its toasts time out again.
 */
function collapseWhenFocusLeaves(event: FocusEvent<HTMLDivElement>) {
  if (event.currentTarget.contains(event.relatedTarget)) return;
  const list = event.currentTarget.querySelector("[data-sonner-toaster]");
  list?.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: event.relatedTarget }));
}

/** The window's one toast area: bottom right, 4 s, three at a time, Alt+T to focus. */
export function Toaster() {
  return (
    <div className="contents" onBlur={collapseWhenFocusLeaves}>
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
