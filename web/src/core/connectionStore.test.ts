import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { callsOf, loadCore } from "../test-core";

beforeEach(() => {
  vi.spyOn(console, "debug").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const amp = (id: string, displayName: string, rssi: number) => ({ id, displayName, rssi });

describe("connection store", () => {
  it("keeps the first report of an amp seen twice", async () => {
    const core = await loadCore();
    core.shell.emit("durud:device-discovered", amp("a", "Durud Mini BLE", -50));
    core.shell.emit("durud:device-discovered", amp("a", "Renamed", -40));
    expect(core.connectionStore.get().discoveredDevices).toEqual([amp("a", "Durud Mini BLE", -50)]);
  });

  it.each([
    { name: "startScan while scanning sends nothing and keeps the list", phase: "scanning", act: "startScan", sent: [] as string[], kept: true },
    { name: "startScan otherwise empties the list and scans", phase: "disconnected", act: "startScan", sent: ["durud_start_scan"], kept: false },
    { name: "stopScan while connecting sends nothing", phase: "connecting", act: "stopScan", sent: [], kept: true },
    { name: "stopScan while scanning stops it", phase: "scanning", act: "stopScan", sent: ["durud_stop_scan"], kept: true },
  ] as const)("$name", async ({ phase, act, sent, kept }) => {
    const core = await loadCore();
    core.shell.emit("durud:connection-phase", phase);
    core.shell.emit("durud:device-discovered", amp("a", "A", -50));
    core.connectionActions[act]();
    expect(core.shell.calls.map((call) => call.cmd).filter((cmd) => cmd !== "ui_log")).toEqual(sent);
    expect(core.connectionStore.get().discoveredDevices.length).toBe(kept ? 1 : 0);
  });

  it("connect clears the list and the error before the command, and leaves the phase", async () => {
    const core = await loadCore();
    core.shell.emit("durud:connection-phase", "scanning");
    core.shell.emit("durud:connection-error", "Could not connect.");
    core.shell.emit("durud:device-discovered", amp("a", "Durud Mini BLE", -50));
    core.connectionActions.connect(amp("a", "Durud Mini BLE", -50));
    expect(core.connectionStore.get()).toMatchObject({ phase: "scanning", discoveredDevices: [], lastError: null, deviceName: "Durud Mini BLE" });
    expect(callsOf(core.shell, "durud_connect")).toEqual([{ deviceId: "a" }]);
  });

  it("\"disconnected\" keeps the name, error and Bluetooth issue and drops firmware and amps", async () => {
    const core = await loadCore();
    core.connectionActions.connect(amp("a", "Durud Mini BLE", -50));
    core.shell.emit("durud:firmware-version", "1.2.3.4");
    core.shell.emit("durud:connection-error", "Lost.");
    core.shell.emit("durud:bluetooth-issue", "poweredOff");
    core.shell.emit("durud:amp-contact", null);
    core.shell.emit("durud:device-discovered", amp("b", "B", -50));
    core.shell.emit("durud:connection-phase", "disconnected");
    expect(core.connectionStore.get()).toMatchObject({
      deviceName: "Durud Mini BLE",
      lastError: "Lost.",
      bluetoothIssue: "poweredOff",
      firmwareVersion: null,
      discoveredDevices: [],
      ampContactMade: false,
    });
    core.shell.emit("durud:bluetooth-issue", null);
    expect(core.connectionStore.get().bluetoothIssue).toBeNull();
  });

  it("a state report gives a new page the phase, the amps found, the chosen amp and its contact", async () => {
    const core = await loadCore();
    core.shell.emit("durud:state-report", [
      { event: "durud:connection-phase", payload: "scanning" },
      { event: "durud:device-discovered", payload: amp("a", "Durud Mini BLE", -50) },
      { event: "durud:device-discovered", payload: amp("b", "Durud Go", -60) },
      { event: "durud:amp-name", payload: "Durud 40 BLE" },
      { event: "durud:amp-contact", payload: null },
      { event: "durud:firmware-version", payload: "1.10.8.1" },
    ]);
    expect(core.connectionStore.get()).toMatchObject({
      phase: "scanning",
      discoveredDevices: [amp("a", "Durud Mini BLE", -50), amp("b", "Durud Go", -60)],
      deviceName: "Durud 40 BLE",
      ampContactMade: true,
      firmwareVersion: "1.10.8.1",
    });
    expect(core.ampDisplayName()).toBe("Durud 40");
    core.connectionActions.startScan();
    expect(callsOf(core.shell, "durud_start_scan")).toEqual([]);
  });

  it("forget drops the name at once and the sender's state", async () => {
    const core = await loadCore();
    core.connectionActions.connect(amp("a", "Durud Mini BLE", -50));
    core.connectionActions.forget();
    expect(core.connectionStore.get().deviceName).toBeNull();
    expect(callsOf(core.shell, "durud_forget")).toEqual([{}]);
  });

  it.each([
    { deviceName: "Durud Mini BLE", shown: "Durud Mini" },
    { deviceName: "BLE Durud", shown: "BLE Durud" },
    { deviceName: "Durud BLE2", shown: "Durud BLE2" },
    { deviceName: null, shown: null },
  ])("ampDisplayName of $deviceName is $shown", async ({ deviceName, shown }) => {
    const core = await loadCore();
    expect(core.ampDisplayName({ ...core.connectionStore.get(), deviceName })).toBe(shown);
  });

  it("uploadDiagnostics names the amp and its firmware", async () => {
    const core = await loadCore({ upload_diagnostics: { ok: true, value: "ref-1" } });
    core.connectionActions.connect(amp("a", "Durud Go BLE", -50));
    core.shell.emit("durud:firmware-version", "1.0.0.7");
    await expect(core.uploadDiagnostics()).resolves.toBe("ref-1");
    expect(callsOf(core.shell, "upload_diagnostics")).toEqual([{ firmwareVersion: "1.0.0.7", ampModel: "Durud Go" }]);
  });
});
