// The rename dialog and the delete confirmation of library tones.
import { useState, type FormEvent } from "react";
import type { UserTone } from "../../core/types";
import { Button } from "../../ui/button";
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
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Input } from "../../ui/input";

export function RenameDialog({ tone, onClose, onRename }: { tone: UserTone | null; onClose: () => void; onRename: (tone: UserTone, name: string) => void }) {
  return (
    <Dialog open={tone !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined}>{tone && <RenameForm key={tone.id} tone={tone} onClose={onClose} onRename={onRename} />}</DialogContent>
    </Dialog>
  );
}

function RenameForm({ tone, onClose, onRename }: { tone: UserTone; onClose: () => void; onRename: (tone: UserTone, name: string) => void }) {
  const [name, setName] = useState(tone.name);
  const trimmed = name.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "") return;
    onClose();
    if (trimmed !== tone.name) onRename(tone, trimmed);
  };
  return (
    <form onSubmit={submit} className="grid gap-4">
      <DialogHeader>
        <DialogTitle>Rename Tone</DialogTitle>
      </DialogHeader>
      <Input autoFocus aria-label="Tone name" value={name} onChange={(event) => setName(event.target.value)} />
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button type="submit" disabled={trimmed === ""}>
          Save
        </Button>
      </DialogFooter>
    </form>
  );
}

export function DeleteTonesDialog({ ids, onClose, onConfirm }: { ids: string[] | null; onClose: () => void; onConfirm: (ids: string[]) => void }) {
  const count = ids?.length ?? 0;
  return (
    <ConfirmDialog open={ids !== null} onOpenChange={(open) => !open && onClose()}>
      <ConfirmDialogContent>
        <ConfirmDialogHeader>
          <ConfirmDialogTitle>{count === 1 ? "Delete this tone?" : `Delete ${count} tones?`}</ConfirmDialogTitle>
          <ConfirmDialogDescription>
            {`This removes ${count === 1 ? "the saved tone" : "the saved tones"} from your library. You can undo this right after.`}
          </ConfirmDialogDescription>
        </ConfirmDialogHeader>
        <ConfirmDialogFooter>
          <ConfirmDialogCancel>Cancel</ConfirmDialogCancel>
          <ConfirmDialogAction className="bg-destructive text-white hover:bg-destructive/90" onClick={() => ids && onConfirm(ids)}>
            Delete
          </ConfirmDialogAction>
        </ConfirmDialogFooter>
      </ConfirmDialogContent>
    </ConfirmDialog>
  );
}
