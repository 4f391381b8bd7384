import { useEffect } from "react";

/** Ctrl+, or Cmd+, (either modifier on every platform) opens the settings. */
export function useGlobalShortcuts(openSettings: () => void) {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "," || !(event.ctrlKey || event.metaKey)) return;
      event.preventDefault();
      openSettings();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [openSettings]);
}
