// What the Advanced tab says about backups and their results.

export interface BackupInfo {
  path: string;
  name: string;
  date: number | null;
}

export type BackupResult = { kind: "written"; tones: number } | { kind: "unchanged" } | { kind: "failed"; message: string };

export interface RestoreResult {
  tonesRestored: number;
  categoriesRestored: number;
}

export interface Feedback {
  message: string;
  isError: boolean;
}

export const toneCount = (count: number) => (count === 1 ? "1 tone" : `${count} tones`);
const categoryCount = (count: number) => (count === 1 ? "1 category" : `${count} categories`);

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

/** The backup's date and time when its name holds one, else its name. */
export const backupLabel = (backup: BackupInfo) => (backup.date === null ? backup.name : dateFormat.format(backup.date * 1000));

export const BACKUP_FAILED = "Couldn't write the backup. Check free disk space and try again.";
const RESTORE_FAILED = "Couldn't restore that backup.";

export function backupFeedback(result: BackupResult): Feedback {
  switch (result.kind) {
    case "written":
      return { message: `Backed up ${toneCount(result.tones)}.`, isError: false };
    case "unchanged":
      return { message: "Your library hasn't changed since the last backup.", isError: false };
    case "failed":
      return { message: result.message, isError: true };
  }
}

export const restoreFeedback = (result: RestoreResult): Feedback => ({
  message: `Restored ${toneCount(result.tonesRestored)} and ${categoryCount(result.categoriesRestored)}.`,
  isError: false,
});

export const restoreFailure = (error: unknown): Feedback => ({
  message: typeof error === "string" ? error : RESTORE_FAILED,
  isError: true,
});

/** A `BackupInfo` from the core's answer, or null when the answer holds none. */
export function readBackupInfo(value: unknown): BackupInfo | null {
  if (typeof value !== "object" || value === null) return null;
  const { path, name, date } = value as Record<string, unknown>;
  if (typeof path !== "string" || typeof name !== "string") return null;
  return { path, name, date: typeof date === "number" ? date : null };
}
