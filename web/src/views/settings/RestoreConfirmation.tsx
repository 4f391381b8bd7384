import { buttonVariants } from "../../ui/button";
import {
  ConfirmDialog,
  ConfirmDialogAction,
  ConfirmDialogCancel,
  ConfirmDialogContent,
  ConfirmDialogDescription,
  ConfirmDialogFooter,
  ConfirmDialogHeader,
  ConfirmDialogTitle,
} from "../../ui/confirm-dialog";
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
    <ConfirmDialog open={backup !== null} onOpenChange={(open) => !open && onCancel()}>
      {backup && (
        <ConfirmDialogContent>
          <ConfirmDialogHeader>
            <ConfirmDialogTitle>Restore the backup from {backupLabel(backup)}?</ConfirmDialogTitle>
            <ConfirmDialogDescription>
              Your current library is replaced with the backup. Use Back Up Now first if you want to keep it.
            </ConfirmDialogDescription>
          </ConfirmDialogHeader>
          <ConfirmDialogFooter>
            <ConfirmDialogCancel>Cancel</ConfirmDialogCancel>
            <ConfirmDialogAction className={buttonVariants({ variant: "destructive" })} onClick={() => onConfirm(backup)}>
              Replace Library
            </ConfirmDialogAction>
          </ConfirmDialogFooter>
        </ConfirmDialogContent>
      )}
    </ConfirmDialog>
  );
}
