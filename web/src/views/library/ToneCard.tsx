import { CheckIcon, EllipsisIcon, FolderIcon, HeartIcon } from "lucide-react";
import { memo, useState, type DragEvent, type MouseEvent } from "react";
import type { ToneCategory, UserTone } from "../../core/types";
import { ClampedName } from "../../ui/clamped-name";
import { cn } from "../../ui/cn";
import { focusItem } from "../../ui/focus-place";
import { WithContextMenu } from "../../ui/context-menu";
import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { CategoryGlyph, tintOf } from "./categoryLook";
import { CARD_LOWER_HEIGHT } from "./listGeometry";
import type { ToneHandlers, ToneLook } from "./toneHandlers";
import { ToneMenuItems } from "./ToneMenuItems";

export const selectedRing = "border-[rgba(0,122,255,.9)] shadow-[0_0_0_2px_rgba(0,122,255,.35)]";

export const ToneCard = memo(function ToneCard({ tone, look, categories, handlers }: ToneItemProps) {
  const [menuOpen, setMenuOpen] = useState(false);
  const { category } = look;
  const menuItems = <ToneMenuItems tone={tone} categories={categories} handlers={handlers} variant="card" />;
  return (
    <WithContextMenu items={menuItems} className="w-56" onMenuKey={() => setMenuOpen(true)}>
      <div
        data-slot="tone-card"
        data-tone={tone.id}
        {...focusItem(tone.id)}
        {...dragProps(tone, handlers)}
        className={cn(
          "group/card relative flex h-full flex-col overflow-hidden rounded-xl border bg-card transition-opacity",
          (look.selected || look.playing) && selectedRing,
          look.faded && "opacity-40",
        )}
      >
        {/* The whole card is the open button; the controls on it sit above it. */}
        <button
          type="button"
          aria-label={`Open ${tone.name}`}
          // The whole name, for a card too narrow to show it.
          title={tone.name}
          aria-pressed={look.selected}
          data-slot="tone-open"
          onClick={(event) => handlers.click(tone, event)}
          className="absolute inset-0 rounded-xl outline-none focus-visible:ring-2 focus-visible:ring-ring"
        />
        <div className="pointer-events-none flex min-h-0 w-full flex-1 items-center justify-center" style={category ? tintOf(category.colorKey) : undefined}>
          {category ? (
            <CategoryGlyph iconName={category.iconName} colorKey={category.colorKey} className="size-10" />
          ) : (
            <FolderIcon className="size-10 text-muted-foreground" />
          )}
        </div>
        <button
          type="button"
          aria-label={look.selected ? "Deselect tone" : "Select tone"}
          aria-pressed={look.selected}
          onClick={() => handlers.toggle(tone)}
          className={cn(
            "absolute top-2 left-2 z-10 flex size-6 items-center justify-center rounded-full border-2 border-white bg-black/20 text-white transition-opacity",
            look.selected ? "bg-[#007aff] opacity-100" : "opacity-0 group-hover/card:opacity-60",
          )}
        >
          {look.selected && <CheckIcon className="size-3.5" />}
        </button>
        <DropdownMenu open={menuOpen} onOpenChange={setMenuOpen}>
          <DropdownMenuTrigger
            aria-label="Tone actions"
            className={cn(
              "absolute top-2 right-2 z-10 flex size-7 items-center justify-center rounded-md bg-background/80 transition-opacity",
              menuOpen ? "opacity-100" : "opacity-0 group-hover/card:opacity-100 focus-visible:opacity-100",
            )}
          >
            <EllipsisIcon className="size-4" />
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end" className="w-56">
            {menuItems}
          </DropdownMenuContent>
        </DropdownMenu>
        <div className="pointer-events-none flex flex-col gap-1 p-3" style={{ height: CARD_LOWER_HEIGHT }}>
          <div className="flex items-center gap-2">
            <ClampedName data-slot="tone-name" name={tone.name} className="min-w-0 flex-1 font-medium" />
            <span className="pointer-events-auto relative z-10">
              <FavoriteButton favorited={tone.isFavorited} onClick={() => handlers.favorite(tone)} />
            </span>
          </div>
          {category && (
            <span className="flex items-center gap-1 text-xs text-muted-foreground">
              <CategoryGlyph iconName={category.iconName} colorKey={category.colorKey} className="size-3" />
              <span className="truncate">{category.name}</span>
            </span>
          )}
        </div>
      </div>
    </WithContextMenu>
  );
}, sameToneItem);

interface FavoriteButtonProps {
  favorited: boolean;
  onClick: (event: MouseEvent) => void;
  labels?: [string, string];
}

/** The heart: filled rose while favourited. */
export function FavoriteButton({ favorited, onClick, labels = ["Favorite", "Remove favorite"] }: FavoriteButtonProps) {
  return (
    <button type="button" aria-label={favorited ? labels[1] : labels[0]} aria-pressed={favorited} onClick={onClick} className="rounded-md p-1 text-muted-foreground hover:bg-muted">
      <HeartIcon className={cn("size-4", favorited && "fill-rose-500 text-rose-500")} />
    </button>
  );
}

export interface ToneItemProps {
  tone: UserTone;
  look: ToneLook;
  categories: readonly ToneCategory[];
  handlers: ToneHandlers;
}

/** A list made anew of the same categories draws the same. */
const sameItems = <T,>(before: readonly T[], after: readonly T[]) =>
  before === after || (before.length === after.length && before.every((item, index) => item === after[index]));

/**
 * Whether an item would draw the same: its tone object is kept while the tone
 * is unchanged, so a change to one tone draws that tone's item alone.
 */
export function sameToneItem(before: ToneItemProps, after: ToneItemProps): boolean {
  const [was, is] = [before.look, after.look];
  return (
    before.tone === after.tone &&
    before.handlers === after.handlers &&
    sameItems(before.categories, after.categories) &&
    was.selected === is.selected &&
    was.playing === is.playing &&
    was.faded === is.faded &&
    was.category === is.category
  );
}

/** Cards and rows carry their tone's id when dragged. */
export const dragProps = (tone: UserTone, handlers: ToneHandlers) => ({
  draggable: true,
  onDragStart: (event: DragEvent) => handlers.dragStart(tone, event),
  onDragEnd: handlers.dragEnd,
});
