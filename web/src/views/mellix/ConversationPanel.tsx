import { MessageSquareIcon, MoreHorizontalIcon, SearchIcon, SquarePenIcon } from "lucide-react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useMemo, useRef, useState, type RefObject } from "react";
import { mellixApi } from "../../core/api";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { WithContextMenu } from "../../ui/context-menu";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { Spinner } from "../../ui/feedback";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { useFocusedItemKept } from "../../ui/useFocusedItemKept";
import type { ConversationSummary } from "./chatTypes";
import { groupConversations, type ConversationGroup } from "./conversationGroups";
import { ConversationDialogs, type PendingAction } from "./ConversationDialogs";
import { searchShortcutLabel } from "./searchShortcut";
import type { Conversations } from "./useConversations";

const ROW_HEIGHT = 32;
const LABEL_HEIGHT = 24;
const GROUP_GAP = 12;
const LIST_PADDING = 8;
// Rows drawn past each edge of the panel: Tab always finds the next row in the page.
const OVERSCAN = 6;

/** The list as the panel scrolls it: each group's label, then its rows. */
type ListItem = { group: number; place: number | null };

interface ListLayout {
  items: ListItem[];
  /** Where each group's section starts and how tall it is. */
  sections: { top: number; height: number }[];
}

function listLayout(groups: ConversationGroup[]): ListLayout {
  const items: ListItem[] = [];
  const sections: ListLayout["sections"] = [];
  let top = LIST_PADDING;
  groups.forEach((group, index) => {
    if (index > 0) top += GROUP_GAP;
    const height = LABEL_HEIGHT + group.conversations.length * ROW_HEIGHT;
    sections.push({ top, height });
    items.push({ group: index, place: null }, ...group.conversations.map((_, place) => ({ group: index, place })));
    top += height;
  });
  return { items, sections };
}

const itemHeight = (item: ListItem) => (item.place !== null ? ROW_HEIGHT : LABEL_HEIGHT + (item.group > 0 ? GROUP_GAP : 0));

function ConversationRow({
  summary,
  place,
  setSize,
  current,
  conversations,
  onAction,
  onFocus,
}: {
  summary: ConversationSummary;
  place: number;
  setSize: number;
  current: boolean;
  conversations: Conversations;
  onAction: (action: PendingAction) => void;
  onFocus: () => void;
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
        aria-setsize={setSize}
        aria-posinset={place + 1}
        className={cn("group/row absolute inset-x-0 flex h-8 items-center rounded-md hover:bg-muted", current && "bg-muted font-medium")}
        style={{ top: LABEL_HEIGHT + place * ROW_HEIGHT }}
        onFocus={onFocus}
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

/**
 * The groups' labels and rows, of which only those on screen and a few beside them are
 * in the page. Each group stays a labelled section whose rows tell their place in it.
 */
function ConversationRows({
  groups,
  scroller,
  conversations,
  currentId,
  onAction,
}: {
  groups: ConversationGroup[];
  scroller: RefObject<HTMLDivElement | null>;
  conversations: Conversations;
  currentId: number | null;
  onAction: (action: PendingAction) => void;
}) {
  const layout = useMemo(() => listLayout(groups), [groups]);
  const focus = useFocusedItemKept();
  const virtualizer = useVirtualizer({
    count: layout.items.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => itemHeight(layout.items[index]!),
    // Keyed by what each place holds, so that the heights are taken afresh whenever the grouping changes.
    getItemKey: useCallback(
      (index: number) => {
        const { group, place } = layout.items[index]!;
        return place === null ? groups[group]!.label : groups[group]!.conversations[place]!.id;
      },
      [layout, groups],
    ),
    paddingStart: LIST_PADDING,
    paddingEnd: LIST_PADDING,
    overscan: OVERSCAN,
    rangeExtractor: focus.rangeExtractor,
  });
  const shown = virtualizer.getVirtualItems();
  const shownGroups = [...new Set(shown.map((item) => layout.items[item.index]!.group))];
  return (
    <div className="relative" style={{ height: virtualizer.getTotalSize() }} onBlur={focus.onBlur}>
      {shownGroups.map((index) => {
        const group = groups[index]!;
        return (
          <section
            key={group.label}
            data-slot="conversation-group"
            aria-label={group.label}
            className="absolute inset-x-2"
            style={layout.sections[index]}
          >
            <h3 className="h-6 px-2 py-1 text-xs font-medium text-muted-foreground">{group.label}</h3>
            <ul>
              {shown.map(({ index: at }) => {
                const { group: of, place } = layout.items[at]!;
                if (of !== index || place === null) return null;
                const summary = group.conversations[place]!;
                return (
                  <ConversationRow
                    key={summary.id}
                    summary={summary}
                    place={place}
                    setSize={group.conversations.length}
                    current={summary.id === currentId}
                    conversations={conversations}
                    onAction={onAction}
                    onFocus={() => focus.focusedAt(at)}
                  />
                );
              })}
            </ul>
          </section>
        );
      })}
    </div>
  );
}

function ConversationList({
  conversations,
  currentId,
  onAction,
  scroller,
}: {
  conversations: Conversations;
  currentId: number | null;
  onAction: (action: PendingAction) => void;
  scroller: RefObject<HTMLDivElement | null>;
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
  return <ConversationRows groups={groups} scroller={scroller} conversations={conversations} currentId={currentId} onAction={onAction} />;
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
  const scroller = useRef<HTMLDivElement>(null);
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
      <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto">
        <ConversationList conversations={conversations} currentId={currentId} onAction={setPending} scroller={scroller} />
      </div>
      <ConversationDialogs pending={pending} onDone={() => setPending(null)} conversations={conversations} />
    </aside>
  );
}
