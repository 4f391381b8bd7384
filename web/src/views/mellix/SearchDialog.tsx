import * as DialogPrimitive from "@radix-ui/react-dialog";
import { SearchIcon } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent } from "../../ui/dialog";
import type { ConversationSummary } from "./chatTypes";
import { sortConversations } from "./conversationGroups";

function EmptyResults({ query }: { query: string }) {
  if (query === "") return <p className="p-6 text-center text-sm text-muted-foreground">No Chats</p>;
  return (
    <div className="flex flex-col items-center gap-1 p-6 text-center">
      <h3 className="text-sm font-medium">{`No Results for “${query}”`}</h3>
      <p className="text-sm text-muted-foreground">Check the spelling or try a new search.</p>
    </div>
  );
}

export function SearchDialog({
  open,
  onOpenChange,
  list,
  onOpenConversation,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  list: readonly ConversationSummary[] | undefined;
  onOpenConversation: (id: number) => void;
}) {
  const [query, setQuery] = useState("");
  const [selected, setSelected] = useState(0);
  const trimmed = query.trim();
  const results = useMemo(() => {
    const needle = trimmed.toLocaleLowerCase();
    return sortConversations(list ?? []).filter((summary) => summary.title.toLocaleLowerCase().includes(needle));
  }, [list, trimmed]);
  const listRef = useRef<HTMLUListElement>(null);

  useEffect(() => setSelected(0), [trimmed, list]);
  useEffect(() => {
    if (open) setQuery("");
  }, [open]);
  useEffect(() => {
    listRef.current?.children[selected]?.scrollIntoView({ block: "nearest" });
  }, [selected]);

  const choose = (summary: ConversationSummary | undefined) => {
    if (!summary) return;
    onOpenChange(false);
    onOpenConversation(summary.id);
  };

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === "ArrowDown") setSelected((index) => Math.min(index + 1, results.length - 1));
    else if (event.key === "ArrowUp") setSelected((index) => Math.max(index - 1, 0));
    else if (event.key === "Enter") choose(results[selected] ?? results[0]);
    else return;
    event.preventDefault();
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent showCloseButton={false} aria-describedby={undefined} className="flex h-[420px] w-[520px] max-w-[94vw] flex-col gap-0 p-0 sm:max-w-[94vw]">
        <DialogPrimitive.Title className="sr-only">Search chats</DialogPrimitive.Title>
        <div className="flex items-center gap-2 border-b px-3">
          <SearchIcon className="size-4 text-muted-foreground" />
          <input
            autoFocus
            placeholder="Search chats"
            aria-label="Search chats"
            className="h-11 flex-1 bg-transparent text-sm outline-none"
            value={query}
            onChange={(event) => setQuery(event.target.value)}
            onKeyDown={onKeyDown}
          />
        </div>
        {results.length === 0 ? (
          <EmptyResults query={trimmed} />
        ) : (
          <ul ref={listRef} role="listbox" aria-label="Chats" className="min-h-0 flex-1 overflow-y-auto p-1">
            {results.map((summary, index) => (
              <li
                key={summary.id}
                role="option"
                aria-selected={index === selected}
                className={cn("cursor-default truncate rounded-md px-2 py-1.5 text-sm", index === selected && "bg-muted")}
                onMouseMove={() => setSelected(index)}
                onClick={() => choose(summary)}
              >
                {summary.title}
              </li>
            ))}
          </ul>
        )}
      </DialogContent>
    </Dialog>
  );
}
