import { CheckIcon } from "lucide-react";
import { ampDisplayName, connectionActions, type ConnectionState } from "../../../core/connectionStore";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { Spinner } from "../../../ui/feedback";
import { openMakerPage } from "../../../frame/makerSite";
import { useSecondsCounter } from "../useSecondsCounter";
import { connectingHint, connectingSteps, type StepStatus } from "./connectingSteps";

const ISSUES_LINK_AFTER_S = 8;

function StepMark({ status }: { status: StepStatus }) {
  if (status === "completed") {
    return (
      <span className="flex size-5 items-center justify-center rounded-full bg-green-500 text-white">
        <CheckIcon className="size-3.5" strokeWidth={3} />
      </span>
    );
  }
  if (status === "inProgress") return <Spinner className="size-5" />;
  return <span className="size-5 rounded-full border-2 border-muted-foreground/40" />;
}

/** Shown while the amp links; stays across the linking phases so its attempt counter keeps running. */
export function ConnectingCard({ connection }: { connection: ConnectionState }) {
  const phaseSeconds = useSecondsCounter(connection.phase);
  const attemptSeconds = useSecondsCounter();
  const steps = connectingSteps(connection);
  const hint = connectingHint(connection, phaseSeconds);
  return (
    <div data-slot="connecting-card" className="flex w-[300px] flex-col gap-4 rounded-xl border bg-card p-6">
      <h2 className="font-semibold">Connecting to {ampDisplayName(connection) ?? "your amp"}</h2>
      <ol className="flex flex-col">
        {steps.map((step, position) => (
          <li key={step.label} data-slot="connecting-step" data-status={step.status} className="flex gap-3">
            <span className="flex flex-col items-center">
              <StepMark status={step.status} />
              {position < steps.length - 1 && <span className="min-h-[18px] w-px flex-1 bg-border" />}
            </span>
            <span className={cn("text-sm", step.status === "waiting" && "text-muted-foreground/60")}>{step.label}</span>
          </li>
        ))}
      </ol>
      {hint && <p data-slot="connecting-hint" className="text-xs text-muted-foreground">{hint}</p>}
      <div className="flex items-center justify-between">
        <Button variant="outline" size="sm" onClick={connectionActions.forget}>
          Forget Amp
        </Button>
        {attemptSeconds >= ISSUES_LINK_AFTER_S && (
          <button type="button" className="text-xs text-muted-foreground hover:underline" onClick={() => openMakerPage("/help/connection-issues")}>
            Having issues?
          </button>
        )}
      </div>
    </div>
  );
}
