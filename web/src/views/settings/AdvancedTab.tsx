import { HistoryIcon, RotateCcwIcon } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { libraryApi } from "../../core/api";
import { liveLibraryStatus } from "../../core/liveSnapshot";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Spinner } from "../../ui/feedback";
import {
  BACKUP_FAILED,
  backupFeedback,
  backupLabel,
  readBackupInfo,
  restoreFailure,
  restoreFeedback,
  type BackupInfo,
  type BackupResult,
  type Feedback,
  type RestoreResult,
} from "./backupTexts";
import { RestoreConfirmation } from "./RestoreConfirmation";
import { SettingsPage, SettingsSection } from "./SettingsPage";

function useLastBackup() {
  const [lastBackup, setLastBackup] = useState<BackupInfo | null>(null);
  const refresh = useCallback(() => {
    libraryApi.backupsInfo().then(
      (info) => setLastBackup(readBackupInfo((info as { lastBackup?: unknown } | null)?.lastBackup)),
      () => setLastBackup(null),
    );
  }, []);
  useEffect(refresh, [refresh]);
  return [lastBackup, refresh] as const;
}

export function AdvancedTab() {
  const library = liveLibraryStatus();
  const [lastBackup, refreshLastBackup] = useLastBackup();
  const [busy, setBusy] = useState(false);
  const [feedback, setFeedback] = useState<Feedback | null>(null);
  const [chosen, setChosen] = useState<BackupInfo | null>(null);

  const run = (work: Promise<Feedback>) => {
    setBusy(true);
    work.then(setFeedback).finally(() => {
      setBusy(false);
      refreshLastBackup();
    });
  };

  const backUpNow = () =>
    run(
      libraryApi.backUpNow().then(
        (result) => backupFeedback(result as BackupResult),
        () => ({ message: BACKUP_FAILED, isError: true }),
      ),
    );

  const pickBackup = () => {
    libraryApi.pickBackup().then(
      (picked) => setChosen(readBackupInfo(picked)),
      () => {},
    );
  };

  const restore = (backup: BackupInfo) => {
    setChosen(null);
    run(libraryApi.restoreBackup(backup.path).then((result) => restoreFeedback(result as RestoreResult), restoreFailure));
  };

  const libraryEmpty = (library?.tones.length ?? 0) === 0;

  return (
    <SettingsPage title="Advanced" line="Backups of your tone library.">
      <SettingsSection title="Backups">
        <div className="flex items-center justify-between gap-4 px-4 py-3">
          <span className="font-medium">Last Backup</span>
          <span data-slot="last-backup" className="text-muted-foreground">
            {lastBackup ? backupLabel(lastBackup) : "Never"}
          </span>
        </div>
        <div className="flex flex-wrap gap-2 border-t px-4 py-3">
          <Button variant="outline" disabled={busy || libraryEmpty} onClick={backUpNow}>
            {busy ? <Spinner /> : <HistoryIcon />}
            Back Up Now
          </Button>
          <Button variant="outline" disabled={busy} onClick={pickBackup}>
            <RotateCcwIcon />
            Select Backup to Restore…
          </Button>
        </div>
      </SettingsSection>
      {feedback && (
        <p role="status" className={cn("text-sm", feedback.isError ? "text-destructive" : "text-muted-foreground")}>
          {feedback.message}
        </p>
      )}
      <p className="text-sm text-muted-foreground">
        Brindmoor backs up your tone library every time it launches and before every import, and keeps the 50 most recent backups.
        Restoring replaces your library with the backup.
      </p>
      <RestoreConfirmation backup={chosen} onCancel={() => setChosen(null)} onConfirm={restore} />
    </SettingsPage>
  );
}
