// The pills that float over the bottom of the library: the selection's actions and the undo.
import { HeartIcon, XIcon } from "lucide-react";
import { useEffect, useRef, useState, type ComponentProps } from "react";
import type { ToneCategory } from "../../core/types";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { Separator } from "../../ui/feedback";
import { focusLeftBehind } from "../../ui/focus-return";
import { CategoryChoices } from "./menuParts";

const Pill = ({ slot, bottom, ...props }: ComponentProps<"div"> & { slot: string; bottom: string }) => (
  <div
    data-slot={slot}
    role="toolbar"
    className={cn(
      "fixed left-1/2 z-40 flex h-11 w-max max-w-[calc(100vw-2rem)] -translate-x-1/2 items-center gap-1 rounded-full whitespace-nowrap border bg-popover px-3 text-sm text-popover-foreground shadow-lg",
      bottom,
    )}
    {...props}
  />
);

const Divider = () => <Separator orientation="vertical" className="mx-1 h-5!" />;

interface BulkBarProps {
  count: number;
  allFavorited: boolean;
  categories: readonly ToneCategory[];
  onFavorite: () => void;
  onMove: (category: ToneCategory | null) => void;
  onNewCategory: () => void;
  onDuplicate: () => void;
  onShare: () => void;
  onDelete: () => void;
  onDeselect: () => void;
}

export function BulkBar(props: BulkBarProps) {
  return (
    <Pill slot="bulk-bar" bottom="bottom-20">
      <span className="px-1 font-medium tabular-nums">{props.count} selected</span>
      <Divider />
      <Button variant="ghost" size="sm" onClick={props.onFavorite}>
        <HeartIcon className={cn(props.allFavorited && "fill-rose-500 text-rose-500")} />
        {props.allFavorited ? "Unfavorite" : "Favorite"}
      </Button>
      <DropdownMenu>
        <DropdownMenuTrigger asChild>
          <Button variant="ghost" size="sm">
            Move
          </Button>
        </DropdownMenuTrigger>
        <DropdownMenuContent side="top" className="w-52">
          <CategoryChoices categories={props.categories} removable={{ disabled: false }} onPick={props.onMove} onNewCategory={props.onNewCategory} />
        </DropdownMenuContent>
      </DropdownMenu>
      <Button variant="ghost" size="sm" onClick={props.onDuplicate}>
        Duplicate
      </Button>
      <Button variant="ghost" size="sm" onClick={props.onShare}>
        Share
      </Button>
      <Button variant="ghost" size="sm" className="text-destructive" onClick={props.onDelete}>
        Delete
      </Button>
      <Divider />
      <Button variant="ghost" size="icon-sm" aria-label="Deselect all" onClick={props.onDeselect}>
        <XIcon />
      </Button>
    </Pill>
  );
}

interface UndoBarProps {
  message: string;
  onUndo: () => void;
  /** Told whether the bar holds the keyboard focus or the pointer, which keep it showing. */
  onHold: (held: boolean) => void;
}

/**
 * One action's bar. It appears when the core has answered, maybe well after the
 * user moved on: Undo takes the focus only where the change left it with nothing
 * to hold it (the menu or dialog it was chosen in closing, the control gone),
 * never from a field or control in use, where a key meant for it would undo.
 */
export function UndoBar({ message, onUndo, onHold }: UndoBarProps) {
  const undoButton = useRef<HTMLButtonElement>(null);
  const [keyboardFocus, setKeyboardFocus] = useState(false);
  const [pointerOver, setPointerOver] = useState(false);
  useEffect(() => {
    if (focusLeftBehind()) undoButton.current?.focus();
  }, []);
  useEffect(() => onHold(keyboardFocus || pointerOver), [keyboardFocus, pointerOver, onHold]);
  return (
    <Pill
      slot="undo-bar"
      bottom="bottom-6"
      // The focus given to Undo after a click holds nothing; the keyboard's does.
      onFocus={(event) => setKeyboardFocus(event.target.matches(":focus-visible"))}
      onBlur={() => setKeyboardFocus(false)}
      onPointerEnter={() => setPointerOver(true)}
      onPointerLeave={() => setPointerOver(false)}
    >
      <span role="status" className="min-w-0 truncate px-1">
        {message}
      </span>
      <Divider />
      <Button ref={undoButton} variant="ghost" size="sm" className="text-primary" onClick={onUndo}>
        Undo
      </Button>
    </Pill>
  );
}
