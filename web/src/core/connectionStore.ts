// The page's picture of the amp link, fed only by the amp session's events.
import { diagnosticsApi } from "./api";
import { createStore } from "./store";
import { parameterSender } from "./toneEditorStore";
import type { BluetoothIssue, ConnectionPhase, DiscoveredAmp } from "./types";

export interface ConnectionState {
  phase: ConnectionPhase;
  discoveredDevices: DiscoveredAmp[];
  deviceName: string | null;
  ampContactMade: boolean;
  isToneLoaded: boolean;
  lastError: string | null;
  bluetoothIssue: BluetoothIssue;
  firmwareVersion: string | null;
}

export const connectionStore = createStore<ConnectionState>({
  phase: "disconnected",
  discoveredDevices: [],
  deviceName: null,
  ampContactMade: false,
  isToneLoaded: false,
  lastError: null,
  bluetoothIssue: null,
  firmwareVersion: null,
});

export const currentConnection = () => connectionStore.get();

/** The amp's name as shown: the device name without a trailing " BLE". */
export function ampDisplayName(state: ConnectionState = currentConnection()): string | null {
  const name = state.deviceName;
  if (name === null) return null;
  return name.endsWith(" BLE") ? name.slice(0, -" BLE".length) : name;
}

export const connectionActions = {
  startScan() {
    if (connectionStore.get().phase === "scanning") return;
    connectionStore.update({ discoveredDevices: [], lastError: null, ampContactMade: false, isToneLoaded: false });
    parameterSender.startScan();
  },
  stopScan() {
    if (connectionStore.get().phase === "scanning") parameterSender.stopScan();
  },
  connect(amp: DiscoveredAmp) {
    connectionStore.update({
      deviceName: amp.displayName,
      discoveredDevices: [],
      ampContactMade: false,
      isToneLoaded: false,
      lastError: null,
    });
    parameterSender.connect(amp.id);
  },
  disconnect: () => parameterSender.disconnect(),
  forget() {
    parameterSender.forget();
    connectionStore.update({ deviceName: null });
  },
  requestFirmwareVersion: () => parameterSender.requestFirmwareVersion(),
};

/** Sends this computer's diagnostic log, naming the amp; answers the upload's reference id. */
export function uploadDiagnostics(): Promise<string> {
  const state = currentConnection();
  return diagnosticsApi.upload(state.firmwareVersion, ampDisplayName(state));
}

parameterSender.subscribe({
  onDeviceDiscovered(amp) {
    const { discoveredDevices } = connectionStore.get();
    if (discoveredDevices.some((known) => known.id === amp.id)) return;
    connectionStore.update({ discoveredDevices: [...discoveredDevices, amp] });
  },
  onConnectionPhase(phase) {
    if (phase === "disconnected") {
      connectionStore.update({ phase, discoveredDevices: [], ampContactMade: false, isToneLoaded: false, firmwareVersion: null });
    } else {
      connectionStore.update({ phase });
    }
  },
  onAmpContact: () => connectionStore.update({ ampContactMade: true }),
  onFirmwareVersion: (firmwareVersion) => connectionStore.update({ firmwareVersion }),
  onToneReported: () => connectionStore.update({ isToneLoaded: true }),
  onConnectionError: (lastError) => connectionStore.update({ lastError }),
  onBluetoothIssue: (bluetoothIssue) => connectionStore.update({ bluetoothIssue }),
  // A page loaded after the amp was chosen learns the name the earlier page showed.
  onAmpName: (deviceName) => connectionStore.update({ deviceName }),
});
