import { useEffect } from "react";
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

/** The Durud view; the board that answers the header's requests comes later. */
export function AmpView({ reports }: { requests: AmpViewRequests; reports: AmpViewReports }) {
  useEffect(() => {
    reports.onNewToneAvailabilityChange(false);
    reports.onToneActionAvailabilityChange({ save: false, undo: false });
    reports.onCreationActiveChange(false);
  }, [reports]);
  return <ViewPlaceholder view="amp" title="Durud" />;
}
