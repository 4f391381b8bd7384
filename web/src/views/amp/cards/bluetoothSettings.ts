import { toast } from "sonner";
import { invoke } from "../../../bridge";
import { isMacintosh, openUrl } from "../../../core/shellOperations";
import { failureText } from "../../library/libraryErrors";

const MAC_BLUETOOTH_SETTINGS = "x-apple.systempreferences:com.apple.preference.bluetooth";
const OPEN_FAILED = "Could not open the Bluetooth settings.";

/**
 * Opens the system's Bluetooth settings. Elsewhere than on macOS the shell picks
 * the desktop's settings program, and says so when it finds none or it would not start.
 */
export function openBluetoothSettings(): void {
  if (isMacintosh()) return void openUrl(MAC_BLUETOOTH_SETTINGS).catch(() => {});
  invoke<null>("plugin:opener|open_bluetooth_settings").catch((failure: unknown) => toast.error(failureText(failure, OPEN_FAILED)));
}
