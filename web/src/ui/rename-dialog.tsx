// A dialog that renames one thing: its name in a field, "Cancel" and "Save";
// Save takes the trimmed name and stays off while it is empty.
import { useState, type FormEvent } from "react";
import { Button } from "./button";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "./dialog";
import { Input } from "./input";

export interface Renamed {
  id: string | number;
  name: string;
}

interface RenameDialogProps {
  /** What is being renamed; null keeps the dialog closed. */
  subject: Renamed | null;
  title: string;
  fieldLabel: string;
  placeholder?: string;
  onClose: () => void;
  /** Called after onClose with the trimmed, non-empty name. */
  onRename: (name: string) => void;
}

export function RenameDialog({ subject, onClose, ...form }: RenameDialogProps) {
  return (
    <Dialog open={subject !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent aria-describedby={undefined}>{subject && <RenameForm key={subject.id} subject={subject} onClose={onClose} {...form} />}</DialogContent>
    </Dialog>
  );
}

function RenameForm({ subject, title, fieldLabel, placeholder, onClose, onRename }: RenameDialogProps & { subject: Renamed }) {
  const [name, setName] = useState(subject.name);
  const trimmed = name.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "") return;
    onClose();
    onRename(trimmed);
  };
  return (
    <form onSubmit={submit} className="grid gap-4">
      <DialogHeader>
        <DialogTitle>{title}</DialogTitle>
      </DialogHeader>
      <Input autoFocus aria-label={fieldLabel} placeholder={placeholder} value={name} onChange={(event) => setName(event.target.value)} />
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
