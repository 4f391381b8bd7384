import { insideProgramWindow, isMacintosh } from "../core/shellOperations";

/**
 * The page draws the window's buttons and resize edges itself inside the
 * program's window, except on macOS where the native title bar has them.
 * Decided once at start.
 */
export const drawsWindowControls = insideProgramWindow() && !isMacintosh();
