// Keeps a knob's stream of values small: per parameter the first change goes
// at once, then at most one value per window, always ending on the latest.
import type { ampApi as AmpApiObject } from "./api";
import { NOISE_GATE_DSP, sameDsp } from "./catalogue";
import type { DurudTonePayload } from "./types";

export const SEND_WINDOW_MS = 150;
export const CHANGE_THRESHOLD = 0.0001;

type AmpApi = typeof AmpApiObject;

interface OpenWindow {
  timer: ReturnType<typeof setTimeout>;
  pending: number | undefined;
}

const parameterKey = (dspId: string, index: number) => `${dspId}#${index}`;

export type ParameterSender = ReturnType<typeof createParameterSender>;

export function createParameterSender(amp: AmpApi, isNoiseGateDisabled: () => boolean) {
  const openWindows = new Map<string, OpenWindow>();
  const lastSent = new Map<string, number>();

  const isChanged = (key: string, value: number) => {
    const last = lastSent.get(key);
    return last === undefined || Math.abs(value - last) > CHANGE_THRESHOLD;
  };

  function sendNow(key: string, dspId: string, index: number, value: number) {
    lastSent.set(key, value);
    amp.sendParameter(dspId, index, value);
    const window: OpenWindow = {
      pending: undefined,
      timer: setTimeout(() => {
        if (openWindows.get(key) !== window) return;
        openWindows.delete(key);
        if (window.pending !== undefined && isChanged(key, window.pending)) sendNow(key, dspId, index, window.pending);
      }, SEND_WINDOW_MS),
    };
    openWindows.set(key, window);
  }

  /** Drops the windows whose keys pass the test; their pending values are never sent. */
  function cancelWindows(matches: (key: string) => boolean) {
    for (const [key, window] of [...openWindows]) {
      if (!matches(key)) continue;
      clearTimeout(window.timer);
      openWindows.delete(key);
    }
  }

  const ofModel = (dspId: string) => (key: string) => key.startsWith(`${dspId}#`);

  function forgetLastSent(dspId: string) {
    for (const key of [...lastSent.keys()]) if (ofModel(dspId)(key)) lastSent.delete(key);
  }

  function reset() {
    cancelWindows(() => true);
    lastSent.clear();
  }

  const gateForcedOff = (dspId: string) => isNoiseGateDisabled() && sameDsp(dspId, NOISE_GATE_DSP);

  return {
    sendParameter(dspId: string, index: number, value: number) {
      const sent = gateForcedOff(dspId) ? 0 : value;
      const key = parameterKey(dspId, index);
      const window = openWindows.get(key);
      if (window) {
        window.pending = sent;
        return;
      }
      if (isChanged(key, sent)) sendNow(key, dspId, index, sent);
    },
    toggleEffect(dspId: string, active: boolean) {
      cancelWindows(ofModel(dspId));
      amp.toggleEffect(dspId, active);
    },
    swapEffect(oldDspId: string, newDspId: string, params: number[]) {
      cancelWindows(ofModel(oldDspId));
      forgetLastSent(oldDspId);
      forgetLastSent(newDspId);
      amp.swapEffect(oldDspId, newDspId, params);
    },
    /**
     * A whole tone replaces every value on the amp, so no value of the old
     * tone may follow it: open windows are dropped with their pending values.
     */
    sendTone(payload: DurudTonePayload, name: string) {
      reset();
      const sent = isNoiseGateDisabled()
        ? {
            ...payload,
            sigpath: payload.sigpath.map((effect) =>
              sameDsp(effect.dspId, NOISE_GATE_DSP)
                ? { ...effect, params: effect.params.map((param) => ({ ...param, value: 0 })) }
                : effect,
            ),
          }
        : payload;
      return amp.sendTone(sent, name);
    },
    disconnect() {
      reset();
      amp.disconnect();
    },
    forget() {
      reset();
      amp.forget();
    },
    startScan: () => amp.startScan(),
    stopScan: () => amp.stopScan(),
    connect: (deviceId: string) => amp.connect(deviceId),
    requestFirmwareVersion: () => amp.requestFirmwareVersion(),
    subscribe: amp.subscribe,
  };
}
