import { DestructiveConfirm } from "../../ui/destructive-confirm";
import { RenameDialog } from "../../ui/rename-dialog";
import type { ConversationSummary } from "./chatTypes";
import type { Conversations } from "./useConversations";

export type PendingAction = { kind: "rename" | "delete"; summary: ConversationSummary };

/** The rename dialog and the delete confirmation of the conversation a row's menu chose. */
export function ConversationDialogs({ pending, onDone, conversations }: { pending: PendingAction | null; onDone: () => void; conversations: Conversations }) {
  const renaming = pending?.kind === "rename" ? pending.summary : null;
  const deleting = pending?.kind === "delete" ? pending.summary : null;
  return (
    <>
      <RenameDialog
        subject={renaming && { id: renaming.id, name: renaming.title }}
        title="Rename conversation"
        fieldLabel="Title"
        placeholder="Title"
        onClose={onDone}
        onRename={(title) => renaming && conversations.rename(renaming.id, title)}
      />
      <DestructiveConfirm
        open={deleting !== null}
        title="Delete this conversation?"
        action="Delete"
        onClose={onDone}
        onConfirm={() => deleting && conversations.remove(deleting.id)}
      />
    </>
  );
}
