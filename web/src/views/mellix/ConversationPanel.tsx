import { MessageSquareIcon, MoreHorizontalIcon, SearchIcon, SquarePenIcon } from "lucide-react";
import { useMemo, useState } from "react";
import { mellixApi } from "../../core/api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { WithContextMenu } from "../../ui/context-menu";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { Spinner } from "../../ui/feedback";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import type { ConversationSummary } from "./chatTypes";
import { groupConversations } from "./conversationGroups";
import { ConversationDialogs, type PendingAction } from "./ConversationDialogs";
import { searchShortcutLabel } from "./searchShortcut";
import type { Conversations } from "./useConversations";

function ConversationRow({
  summary,
  current,
  conversations,
  onAction,
}: {
  summary: ConversationSummary;
  current: boolean;
  conversations: Conversations;
  onAction: (action: PendingAction) => void;
}) {
  const [menuOpen, setMenuOpen] = useState(false);
  const menuItems = (
    <>
      <DropdownMenuItem onSelect={() => onAction({ kind: "rename", summary })}>Rename</DropdownMenuItem>
      <DropdownMenuItem onSelect={() => conversations.duplicate(summary)}>Duplicate</DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem variant="destructive" onSelect={() => onAction({ kind: "delete", summary })}>
        Delete
      </DropdownMenuItem>
    </>
  );
  return (
    <WithContextMenu items={menuItems} onMenuKey={() => setMenuOpen(true)}>
      <li
        data-slot="conversation-row"
        data-current={current || undefined}
        className={cn("group/row relative flex h-8 items-center rounded-md hover:bg-muted", current && "bg-muted font-medium")}
      >
        <button type="button" className="h-full min-w-0 flex-1 truncate px-2 text-left text-sm" onClick={() => conversations.open(summary.id)}>
          {summary.title}
        </button>
        <DropdownMenu open={menuOpen} onOpenChange={setMenuOpen}>
          <DropdownMenuTrigger asChild>
            <Button
              variant="ghost"
              size="icon-xs"
              aria-label="Chat actions"
              className={cn("mr-1 opacity-0 group-hover/row:opacity-100 focus-visible:opacity-100", menuOpen && "opacity-100")}
            >
              <MoreHorizontalIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">{menuItems}</DropdownMenuContent>
        </DropdownMenu>
      </li>
    </WithContextMenu>
  );
}

function ConversationList({
  conversations,
  currentId,
  onAction,
}: {
  conversations: Conversations;
  currentId: number | null;
  onAction: (action: PendingAction) => void;
}) {
  const { list } = conversations;
  // Grouped against the time the list last changed.
  const groups = useMemo(() => groupConversations(list ?? [], Date.now()), [list]);
  if (conversations.loading) {
    return (
      <div className="flex justify-center p-4">
        <Spinner />
      </div>
    );
  }
  if (conversations.failed) {
    return (
      <div data-slot="conversations-failed" className="flex flex-col items-center gap-2 p-6 text-center text-sm text-muted-foreground">
        <p role="alert" className="font-medium text-foreground">
          Couldn't load your chats.
        </p>
        <Button variant="outline" size="sm" disabled={conversations.retrying} aria-busy={conversations.retrying} onClick={conversations.retry}>
          {conversations.retrying && <Spinner />}
          Retry
        </Button>
      </div>
    );
  }
  if (groups.length === 0) {
    return (
      <div className="flex flex-col items-center gap-1 p-6 text-center text-sm text-muted-foreground">
        <MessageSquareIcon className="size-5" />
        <p className="font-medium text-foreground">No Chats</p>
        <p>Start a chat to see it here.</p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-3 p-2">
      {groups.map((group) => (
        <section key={group.label} data-slot="conversation-group" aria-label={group.label}>
          <h3 className="px-2 py-1 text-xs font-medium text-muted-foreground">{group.label}</h3>
          <ul>
            {group.conversations.map((summary) => (
              <ConversationRow key={summary.id} summary={summary} current={summary.id === currentId} conversations={conversations} onAction={onAction} />
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}

export function ConversationPanel({
  conversations,
  currentId,
  onSearch,
}: {
  conversations: Conversations;
  currentId: number | null;
  onSearch: () => void;
}) {
  const [pending, setPending] = useState<PendingAction | null>(null);
  return (
    <aside data-slot="conversation-panel" className="flex w-[264px] shrink-0 flex-col border-r">
      <div className="flex h-10 items-center justify-between px-3">
        <h2 className="text-sm font-semibold">Chats</h2>
        <Tooltip>
          <TooltipTrigger asChild>
            <Button variant="ghost" size="icon-sm" aria-label="Search chats" onClick={onSearch}>
              <SearchIcon />
            </Button>
          </TooltipTrigger>
          <TooltipContent>{`Search chats (${searchShortcutLabel()})`}</TooltipContent>
        </Tooltip>
      </div>
      <button
        type="button"
        className="mx-2 flex h-8 items-center gap-2 rounded-md px-2 text-sm hover:bg-muted"
        onClick={() => mellixApi.newChat().catch(() => {})}
      >
        <SquarePenIcon className="size-4" />
        New Chat
      </button>
      <div className="min-h-0 flex-1 overflow-y-auto">
        <ConversationList conversations={conversations} currentId={currentId} onAction={setPending} />
      </div>
      <ConversationDialogs pending={pending} onDone={() => setPending(null)} conversations={conversations} />
    </aside>
  );
}
