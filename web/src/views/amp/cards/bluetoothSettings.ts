import { invoke } from "../../../bridge";
import { isMacintosh, openUrl } from "../../../core/shellOperations";

const MAC_BLUETOOTH_SETTINGS = "x-apple.systempreferences:com.apple.preference.bluetooth";

/** Opens the system's Bluetooth settings; a failure is not reported. */
export function openBluetoothSettings(): void {
  const opened = isMacintosh() ? openUrl(MAC_BLUETOOTH_SETTINGS) : invoke<null>("plugin:opener|open_bluetooth_settings");
  opened.catch(() => {});
}
