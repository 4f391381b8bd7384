import { ChevronRightIcon, GuitarIcon } from "lucide-react";
import { connectionActions, type ConnectionState } from "../../../core/connectionStore";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { Spinner } from "../../../ui/feedback";
import { useSecondsCounter } from "../useSecondsCounter";

export function scanningHint(found: number, seconds: number): string {
  if (found > 0) return `Found ${found} amp${found === 1 ? "" : "s"} so far…`;
  if (seconds >= 15) return "Try turning your amp off and on.";
  if (seconds >= 10) return "Hang in there… this can take some time.";
  return "";
}

export function ScanningCard({ connection }: { connection: ConnectionState }) {
  const seconds = useSecondsCounter();
  const amps = connection.discoveredDevices;
  const hint = scanningHint(amps.length, seconds);
  return (
    <div data-slot="scanning-card" className="flex w-[340px] flex-col gap-4">
      <div className="flex items-center justify-center gap-2 text-sm font-medium">
        <Spinner className="size-6" />
        Scanning for Durud amps…
      </div>
      <p data-slot="scan-hint" className={cn("min-h-5 text-center text-xs text-muted-foreground transition-opacity duration-500", hint ? "opacity-100" : "opacity-0")}>
        {hint}
      </p>
      {amps.map((amp) => (
        <button
          key={amp.id}
          type="button"
          className="flex w-full items-center gap-3 rounded-xl border p-2 text-left hover:bg-muted"
          onClick={() => connectionActions.connect(amp)}
        >
          <span className="flex size-10 shrink-0 items-center justify-center rounded-lg bg-muted">
            <GuitarIcon className="size-5 text-muted-foreground" />
          </span>
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium">{amp.displayName}</span>
            <span className="text-xs text-muted-foreground">RSSI: {amp.rssi} dBm</span>
          </span>
          <ChevronRightIcon className="size-4 text-muted-foreground" />
        </button>
      ))}
      <Button variant="outline" onClick={connectionActions.stopScan}>
        Stop Scanning
      </Button>
    </div>
  );
}
