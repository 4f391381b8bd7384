// What the page asks of the desktop shell itself, besides the core's commands.
import { invoke, listen } from "../bridge";

export type ResizeDirection =
  | "North" | "South" | "West" | "East" | "NorthWest" | "NorthEast" | "SouthWest" | "SouthEast";

/** The attribute that makes an element a window drag region: dragging it moves the window. */
export const dragRegion = { "data-drag-region": "" } as const;

/** Whether the page runs inside the program's window (the shell's bridge is present). */
export const insideProgramWindow = (): boolean => window.webkit?.messageHandlers?.brindmoor !== undefined;

export const isMacintosh = (): boolean => navigator.userAgent.includes("Macintosh");

export const shellWindow = {
  minimize: () => invoke<null>("plugin:window|minimize"),
  toggleMaximize: () => invoke<null>("plugin:window|toggle_maximize"),
  close: () => invoke<null>("plugin:window|close"),
  isMaximized: () => invoke<boolean>("plugin:window|is_maximized"),
  startResizeDragging: (direction: ResizeDirection) => invoke<null>("plugin:window|start_resize_dragging", { direction }),
  /** Hears every resize of the window; answers the function that stops listening. */
  onResized: (handler: () => void) => listen("window:resized", handler),
};

export const openUrl = (url: string) => invoke<null>("plugin:opener|open_url", { url });

export const startLinks = () => invoke<string[]>("plugin:deep-link|get_current");
export const onLinksOpened = (handler: (links: string[]) => void) => listen("deep-link:opened", handler);

export const updater = {
  check: () => invoke<unknown>("plugin:updater|check"),
  downloadAndInstall: () => invoke<null>("plugin:updater|download_and_install"),
};

export const restartProgram = () => invoke<null>("plugin:process|restart");
