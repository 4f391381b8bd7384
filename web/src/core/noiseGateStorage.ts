// The forced-off noise gate's switch and the gate values to restore, kept
// across restarts in local storage.
import { readStorage, readStoredJson, storageKeys, writeStorage } from "./storage";

export const readGateDisabled = (): boolean => readStorage(storageKeys.disableNoiseGate) === "1";

export const writeGateDisabled = (disabled: boolean): void =>
  writeStorage(storageKeys.disableNoiseGate, disabled ? "1" : "0");

/** The saved gate values, or undefined when none are stored or they are not a list of numbers. */
export function readSavedGateValues(): number[] | undefined {
  const stored = readStoredJson(storageKeys.savedNoiseGateParams);
  return Array.isArray(stored) && stored.every((value) => typeof value === "number") ? stored : undefined;
}

export const writeSavedGateValues = (values: number[]): void =>
  writeStorage(storageKeys.savedNoiseGateParams, JSON.stringify(values));
