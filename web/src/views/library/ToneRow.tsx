import { memo } from "react";
import { CheckIcon, EllipsisIcon, FolderIcon, InfoIcon, PlayIcon } from "lucide-react";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { focusItem } from "../../ui/focus-place";
import { DropdownMenu, DropdownMenuContent, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { WithTooltip } from "../../ui/tooltip";
import { CategoryGlyph } from "./categoryLook";
import { dragProps, FavoriteButton, sameToneItem, type ToneItemProps } from "./ToneCard";
import { ToneMenuItems } from "./ToneMenuItems";

export const ToneRow = memo(function ToneRow({ tone, look, categories, handlers }: ToneItemProps) {
  const { category } = look;
  return (
    <div
      data-slot="tone-row"
      data-tone={tone.id}
      {...focusItem(tone.id)}
      {...dragProps(tone, handlers)}
      className={cn(
        "group/row flex h-full items-center gap-3 rounded-lg border border-transparent px-2 py-1.5 hover:bg-muted/50",
        look.playing && !look.selected && "border-primary/30",
        look.selected && "ring-2 ring-primary",
        look.faded && "opacity-40",
      )}
    >
      <button
        type="button"
        aria-label={look.selected ? "Deselect tone" : "Select tone"}
        aria-pressed={look.selected}
        onClick={() => handlers.toggle(tone)}
        className="relative flex size-9 shrink-0 items-center justify-center rounded-md bg-muted"
      >
        <span className={cn("flex items-center justify-center", look.selected ? "hidden" : "group-hover/row:hidden")}>
          {category ? <CategoryGlyph iconName={category.iconName} colorKey={category.colorKey} /> : <FolderIcon className="size-4 text-muted-foreground" />}
        </span>
        <CheckIcon className={cn("size-4", look.selected ? "text-primary" : "hidden text-muted-foreground group-hover/row:block")} />
      </button>
      <button type="button" aria-label={`Open ${tone.name}`} aria-pressed={look.selected} data-slot="tone-open" onClick={(event) => handlers.click(tone, event)} className="flex min-w-0 flex-1 flex-col items-start text-left">
        <span data-slot="tone-name" className="w-full truncate font-medium">
          {tone.name}
        </span>
        {category && <span className="w-full truncate text-xs text-muted-foreground">{category.name}</span>}
      </button>
      <WithTooltip tip="Play Tone">
        <Button variant="ghost" size="icon-sm" aria-label="Play Tone" onClick={() => handlers.play(tone)}>
          <PlayIcon />
        </Button>
      </WithTooltip>
      <WithTooltip tip="Open Details">
        <Button variant="ghost" size="icon-sm" aria-label="Open Details" onClick={() => handlers.details(tone)}>
          <InfoIcon />
        </Button>
      </WithTooltip>
      <WithTooltip tip={tone.isFavorited ? "Remove Favorite" : "Favorite"}>
        <span>
          <FavoriteButton favorited={tone.isFavorited} onClick={() => handlers.favorite(tone)} labels={["Favorite", "Remove Favorite"]} />
        </span>
      </WithTooltip>
      <DropdownMenu>
        <WithTooltip tip="More Actions">
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="icon-sm" aria-label="More Actions">
              <EllipsisIcon />
            </Button>
          </DropdownMenuTrigger>
        </WithTooltip>
        <DropdownMenuContent align="end" className="w-56">
          <ToneMenuItems tone={tone} categories={categories} handlers={handlers} variant="row" />
        </DropdownMenuContent>
      </DropdownMenu>
    </div>
  );
}, sameToneItem);
