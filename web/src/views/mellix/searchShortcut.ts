import { isMacintosh } from "../../core/shellOperations";

export const searchShortcutLabel = () => (isMacintosh() ? "⌘K" : "Ctrl+K");

/** "k" with Cmd on macOS and Ctrl elsewhere, in either case. */
export const isSearchShortcut = (event: KeyboardEvent) =>
  event.key.toLowerCase() === "k" && (isMacintosh() ? event.metaKey : event.ctrlKey);
