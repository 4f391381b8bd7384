import { useEffect } from "react";
import { connectionActions, connectionStore } from "../core/connectionStore";
import { useStore } from "../core/store";
import { Button } from "../ui/button";
import { ViewPlaceholder } from "./ViewPlaceholder";

export interface AmpViewRequests {
  newToneRequest: number;
  saveToneRequest: number;
  undoToneRequest: number;
}

export interface AmpViewReports {
  onNewToneAvailabilityChange: (available: boolean) => void;
  onToneActionAvailabilityChange: (availability: { save: boolean; undo: boolean }) => void;
  onCreationActiveChange: (active: boolean) => void;
}

/** The Durud view: for now the amps found by a scan, to connect one; the board comes later. */
export function AmpView({ reports }: { requests: AmpViewRequests; reports: AmpViewReports }) {
  const { phase, discoveredDevices } = useStore(connectionStore);
  useEffect(() => {
    reports.onNewToneAvailabilityChange(false);
    reports.onToneActionAvailabilityChange({ save: false, undo: false });
    reports.onCreationActiveChange(false);
  }, [reports]);
  return (
    <>
      <ViewPlaceholder view="amp" title="Durud" />
      {phase !== "connected" && discoveredDevices.length > 0 && (
        <ul data-slot="found-amps" className="flex flex-col items-center gap-2 pb-6">
          {discoveredDevices.map((amp) => (
            <li key={amp.id}>
              <Button variant="outline" onClick={() => connectionActions.connect(amp)}>
                {amp.displayName}
              </Button>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
