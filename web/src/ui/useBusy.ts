import { useRef, useState } from "react";
import { uiLog } from "../core/api";

/** One request at a time for a control: `run` ignores calls while a request runs, and `busy` says whether one does. */
export function useBusy() {
  const [busy, setBusy] = useState(false);
  // Read by `run` itself, so a second event before the next render is ignored too.
  const running = useRef(false);
  const run = (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    // Work that throws before it returns a promise ends the request like one that rejects.
    void new Promise<void>((resolve) => resolve(work()))
      .catch((failure: unknown) => uiLog(`a busy control's work failed: ${String(failure)}`))
      .finally(() => {
        running.current = false;
        setBusy(false);
      });
  };
  return { busy, run };
}
