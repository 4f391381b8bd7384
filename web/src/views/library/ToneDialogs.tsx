// The rename dialog and the delete confirmation of library tones.
import { useState, type FormEvent } from "react";
import type { UserTone } from "../../core/types";
import { Button } from "../../ui/button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Input } from "../../ui/input";
import { DestructiveConfirm } from "./DestructiveConfirm";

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
    <DestructiveConfirm
      open={ids !== null}
      title={count === 1 ? "Delete this tone?" : `Delete ${count} tones?`}
      text={`This removes ${count === 1 ? "the saved tone" : "the saved tones"} from your library. You can undo this right after.`}
      action="Delete"
      onClose={onClose}
      onConfirm={() => ids && onConfirm(ids)}
    />
  );
}
