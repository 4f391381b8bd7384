import { useEffect, useState } from "react";
import { invoke, listen } from "./bridge";

interface LibrarySummary {
  tones: unknown[];
}

type View =
  | { kind: "loading" }
  | { kind: "ready"; toneCount: number }
  | { kind: "failed"; message: string };

const FALLBACK_FAILURE = "Could not read the library.";

function toneCountText(count: number): string {
  return count === 1 ? "1 tone" : `${count} tones`;
}

export function App() {
  const [view, setView] = useState<View>({ kind: "loading" });

  useEffect(() => {
    let active = true;
    let heardEvent = false;
    const subscription = listen<LibrarySummary>("library:status", (status) => {
      heardEvent = true;
      if (active) setView({ kind: "ready", toneCount: status.tones.length });
    });
    invoke<LibrarySummary>("library_status").then(
      (status) => {
        if (active && !heardEvent) setView({ kind: "ready", toneCount: status.tones.length });
      },
      (failure: unknown) => {
        if (active && !heardEvent) {
          setView({ kind: "failed", message: typeof failure === "string" ? failure : FALLBACK_FAILURE });
        }
      },
    );
    return () => {
      active = false;
      subscription.then((unlisten) => unlisten());
    };
  }, []);

  return (
    <main className="flex h-screen flex-col items-center justify-center gap-2 bg-neutral-950 text-neutral-100">
      <h1 className="text-2xl font-semibold">Brindmoor</h1>
      <p data-slot="library-summary" data-state={view.kind} className="text-sm text-neutral-400">
        {view.kind === "loading" && "Loading your library…"}
        {view.kind === "ready" && `Your library holds ${toneCountText(view.toneCount)}.`}
        {view.kind === "failed" && view.message}
      </p>
    </main>
  );
}
