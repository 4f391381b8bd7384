// What the main window hands the Durud view: the header's request counters and the reporting callbacks.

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

/** What the board reports once it is gone: nothing available, no creation. */
export function reportNothing(reports: AmpViewReports): void {
  reports.onNewToneAvailabilityChange(false);
  reports.onToneActionAvailabilityChange({ save: false, undo: false });
  reports.onCreationActiveChange(false);
}
