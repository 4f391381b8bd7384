import { DestructiveConfirm } from "../../ui/destructive-confirm";
import { backupLabel, type BackupInfo } from "./backupTexts";

/** Asks before a backup replaces the library; open while a backup is chosen. */
export function RestoreConfirmation({
  backup,
  onCancel,
  onConfirm,
}: {
  backup: BackupInfo | null;
  onCancel: () => void;
  onConfirm: (backup: BackupInfo) => void;
}) {
  return (
    backup && (
      <DestructiveConfirm
        open
        title={`Restore the backup from ${backupLabel(backup)}?`}
        description="Your current library is replaced with the backup. Use Back Up Now first if you want to keep it."
        action="Replace Library"
        onClose={onCancel}
        onConfirm={() => onConfirm(backup)}
      />
    )
  );
}
