import { CircleCheckIcon, InfoIcon, Loader2Icon, OctagonXIcon, TriangleAlertIcon } from "lucide-react";
import { useSyncExternalStore, type CSSProperties } from "react";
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

/** The window's one toast area: bottom right, 4 s, three at a time, Alt+T to focus. */
export function Toaster() {
  return (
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
  );
}
