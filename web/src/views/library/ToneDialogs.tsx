// The rename dialog and the delete confirmation of library tones.
import type { UserTone } from "../../core/types";
import { RenameDialog } from "../../ui/rename-dialog";
import { DestructiveConfirm } from "./DestructiveConfirm";

export function RenameToneDialog({ tone, onClose, onRename }: { tone: UserTone | null; onClose: () => void; onRename: (tone: UserTone, name: string) => void }) {
  return (
    <RenameDialog
      subject={tone}
      title="Rename Tone"
      fieldLabel="Tone name"
      onClose={onClose}
      onRename={(name) => tone && name !== tone.name && onRename(tone, name)}
    />
  );
}

const deleteQuestion = (count: number) => ({
  title: count === 1 ? "Delete this tone?" : `Delete ${count} tones?`,
  text: `This removes ${count === 1 ? "the saved tone" : "the saved tones"} from your library. You can undo this right after.`,
});

export function DeleteTonesDialog({ ids, onClose, onConfirm }: { ids: string[] | null; onClose: () => void; onConfirm: (ids: string[]) => void }) {
  return <DestructiveConfirm question={ids && deleteQuestion(ids.length)} action="Delete" onClose={onClose} onConfirm={() => ids && onConfirm(ids)} />;
}
