import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createParameterSender } from "./parameterSender";
import type { DurudTonePayload } from "./types";

function fakeAmp() {
  const sent: string[] = [];
  const amp = {
    sendParameter: (dspId: string, index: number, value: number) => void sent.push(`${dspId}#${index}=${value}`),
    toggleEffect: (dspId: string, active: boolean) => void sent.push(`toggle ${dspId} ${active}`),
    swapEffect: (oldDspId: string, newDspId: string) => void sent.push(`swap ${oldDspId}>${newDspId}`),
    sendTone: (payload: DurudTonePayload) => {
      sent.push(`tone ${JSON.stringify(payload.sigpath.map((effect) => effect.params.map((param) => param.value)))}`);
      return Promise.resolve(null);
    },
    startScan: () => {},
    stopScan: () => {},
    connect: () => {},
    disconnect: () => void sent.push("disconnect"),
    forget: () => void sent.push("forget"),
    requestFirmwareVersion: () => {},
    subscribe: () => () => {},
  };
  return { amp, sent };
}

const gateTone: DurudTonePayload = {
  bpm: null,
  loudness: null,
  extraGain: null,
  sigpath: [
    { active: true, dspId: "bias.noisegate", params: [{ index: 0, value: 0.4 }, { index: 1, value: 0.3 }] },
    { active: true, dspId: "Booster", params: [{ index: 0, value: 0.7 }] },
  ],
  meta: { name: "B", icon: "", description: "", version: "1", id: "" },
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

type Step = [atMs: number, action: string, ...args: (string | number | boolean)[]];

function run(steps: Step[], gateDisabled = false) {
  const { amp, sent } = fakeAmp();
  const sender = createParameterSender(amp, () => gateDisabled);
  let now = 0;
  for (const [at, action, ...args] of steps) {
    vi.advanceTimersByTime(at - now);
    now = at;
    const [dspId, second, third] = args as [string, number | boolean, number];
    if (action === "param") sender.sendParameter(dspId, second as number, third);
    if (action === "toggle") sender.toggleEffect(dspId, second as boolean);
    if (action === "swap") sender.swapEffect(dspId, second as unknown as string, []);
    if (action === "tone") void sender.sendTone(gateTone, "B");
    if (action === "disconnect") sender.disconnect();
  }
  vi.advanceTimersByTime(1000);
  return sent;
}

describe("parameter sender", () => {
  it.each<{ name: string; steps: Step[]; sent: string[]; gateDisabled?: boolean }>([
    {
      name: "a burst within 40 ms sends the first at once and the last 150 ms later",
      steps: [[0, "param", "Booster", 0, 0.5], [10, "param", "Booster", 0, 0.51], [25, "param", "Booster", 0, 0.52], [40, "param", "Booster", 0, 0.53]],
      sent: ["Booster#0=0.5", "Booster#0=0.53"],
    },
    {
      name: "a change of 0.00005 sends nothing and opens no window",
      steps: [[0, "param", "Booster", 0, 0.5], [200, "param", "Booster", 0, 0.50005], [210, "param", "Booster", 0, 0.7]],
      sent: ["Booster#0=0.5", "Booster#0=0.7"],
    },
    {
      name: "a window ending on the last sent value sends nothing",
      steps: [[0, "param", "Booster", 0, 0.5], [20, "param", "Booster", 0, 0.6], [40, "param", "Booster", 0, 0.5]],
      sent: ["Booster#0=0.5"],
    },
    {
      name: "two parameters of one model are throttled apart",
      steps: [[0, "param", "Fuzz", 0, 0.1], [10, "param", "Fuzz", 1, 0.2]],
      sent: ["Fuzz#0=0.1", "Fuzz#1=0.2"],
    },
    {
      name: "a toggle 50 ms after a change drops the pending value",
      steps: [[0, "param", "Fuzz", 0, 0.1], [20, "param", "Fuzz", 0, 0.9], [50, "toggle", "Fuzz", false]],
      sent: ["Fuzz#0=0.1", "toggle Fuzz false"],
    },
    {
      name: "after a swap the new model's first change goes out even when equal to an earlier one",
      steps: [[0, "param", "DistortionTS9", 0, 0.5], [300, "swap", "Booster", "DistortionTS9"], [310, "param", "DistortionTS9", 0, 0.5]],
      sent: ["DistortionTS9#0=0.5", "swap Booster>DistortionTS9", "DistortionTS9#0=0.5"],
    },
    {
      name: "after a whole tone the first change goes out even when equal to the one before",
      steps: [[0, "param", "Booster", 0, 0.5], [300, "tone"], [310, "param", "Booster", 0, 0.5]],
      sent: ["Booster#0=0.5", "tone [[0.4,0.3],[0.7]]", "Booster#0=0.5"],
    },
    {
      name: "a window open when a whole tone goes sends nothing more",
      steps: [[0, "param", "Booster", 0, 0.5], [20, "param", "Booster", 0, 0.9], [40, "tone"]],
      sent: ["Booster#0=0.5", "tone [[0.4,0.3],[0.7]]"],
    },
    {
      name: "a disconnect drops pending values and remembered ones",
      steps: [[0, "param", "Booster", 0, 0.5], [20, "param", "Booster", 0, 0.9], [40, "disconnect"], [300, "param", "Booster", 0, 0.5]],
      sent: ["Booster#0=0.5", "disconnect", "Booster#0=0.5"],
    },
    {
      name: "with the gate forced off a gate knob sends 0 once, then nothing",
      steps: [[0, "param", "bias.noisegate", 0, 0.3], [200, "param", "bias.noisegate", 0, 0.6]],
      sent: ["bias.noisegate#0=0"],
      gateDisabled: true,
    },
    {
      name: "with the gate forced off a whole tone leaves with its gate values at 0",
      steps: [[0, "tone"]],
      sent: ["tone [[0,0],[0.7]]"],
      gateDisabled: true,
    },
  ])("$name", ({ steps, sent, gateDisabled }) => {
    expect(run(steps, gateDisabled)).toEqual(sent);
  });

  it("sends the latest value of a long drag at most once per window", () => {
    const steps: Step[] = Array.from({ length: 30 }, (_, i) => [i * 20, "param", "Booster", 0, i / 100] as Step);
    const sent = run(steps);
    expect(sent[0]).toBe("Booster#0=0");
    expect(sent.at(-1)).toBe("Booster#0=0.29");
    expect(sent.length).toBeLessThanOrEqual(1 + Math.ceil((29 * 20) / 150) + 1);
  });
});
