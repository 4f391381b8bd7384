import type { ConnectionState } from "../../../core/connectionStore";

export type StepStatus = "completed" | "inProgress" | "waiting";

export interface ProgressStep {
  label: string;
  status: StepStatus;
}

const status = (completed: boolean, inProgress: boolean): StepStatus =>
  completed ? "completed" : inProgress ? "inProgress" : "waiting";

export function connectingSteps({ phase, ampContactMade, isToneLoaded }: Pick<ConnectionState, "phase" | "ampContactMade" | "isToneLoaded">): ProgressStep[] {
  return [
    { label: "Bluetooth connected", status: status(phase === "connected", true) },
    { label: "Amp responded", status: status(ampContactMade, phase === "connected" || phase === "connecting") },
    { label: "Loading tone", status: status(isToneLoaded, ampContactMade) },
  ];
}

export function connectingHint(state: Pick<ConnectionState, "phase" | "isToneLoaded">, phaseSeconds: number): string | null {
  if (state.phase === "waitingForAmp" && phaseSeconds >= 15) return "If you're stuck here, try restarting your amp.";
  if (state.phase === "connected" && !state.isToneLoaded && phaseSeconds >= 3) return "The Durud can take up to 10 seconds to wake up.";
  return null;
}
