import { useState, type FormEvent } from "react";
import { Button, buttonVariants } from "../../ui/button";
import {
  ConfirmDialog,
  ConfirmDialogAction,
  ConfirmDialogCancel,
  ConfirmDialogContent,
  ConfirmDialogFooter,
  ConfirmDialogHeader,
  ConfirmDialogTitle,
} from "../../ui/confirm-dialog";
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Input } from "../../ui/input";
import type { ConversationSummary } from "./chatTypes";
import type { Conversations } from "./useConversations";

export type PendingAction = { kind: "rename" | "delete"; summary: ConversationSummary };

function RenameForm({ summary, onDone, conversations }: { summary: ConversationSummary; onDone: () => void; conversations: Conversations }) {
  const [title, setTitle] = useState(summary.title);
  const trimmed = title.trim();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "") return;
    conversations.rename(summary.id, trimmed);
    onDone();
  };
  return (
    <form onSubmit={submit} className="grid gap-4">
      <Input aria-label="Title" placeholder="Title" value={title} autoFocus onChange={(event) => setTitle(event.target.value)} />
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onDone}>
          Cancel
        </Button>
        <Button type="submit" disabled={trimmed === ""}>
          Save
        </Button>
      </DialogFooter>
    </form>
  );
}

/** The rename dialog and the delete confirmation of the conversation a row's menu chose. */
export function ConversationDialogs({ pending, onDone, conversations }: { pending: PendingAction | null; onDone: () => void; conversations: Conversations }) {
  const renaming = pending?.kind === "rename" ? pending.summary : null;
  const deleting = pending?.kind === "delete" ? pending.summary : null;
  return (
    <>
      <Dialog open={renaming !== null} onOpenChange={(open) => !open && onDone()}>
        <DialogContent aria-describedby={undefined}>
          <DialogHeader>
            <DialogTitle>Rename conversation</DialogTitle>
          </DialogHeader>
          {renaming && <RenameForm summary={renaming} onDone={onDone} conversations={conversations} />}
        </DialogContent>
      </Dialog>
      <ConfirmDialog open={deleting !== null} onOpenChange={(open) => !open && onDone()}>
        <ConfirmDialogContent aria-describedby={undefined}>
          <ConfirmDialogHeader>
            <ConfirmDialogTitle>Delete this conversation?</ConfirmDialogTitle>
          </ConfirmDialogHeader>
          <ConfirmDialogFooter>
            <ConfirmDialogCancel>Cancel</ConfirmDialogCancel>
            <ConfirmDialogAction className={buttonVariants({ variant: "destructive" })} onClick={() => deleting && conversations.remove(deleting.id)}>
              Delete
            </ConfirmDialogAction>
          </ConfirmDialogFooter>
        </ConfirmDialogContent>
      </ConfirmDialog>
    </>
  );
}
