import { ChevronDownIcon, ChevronUpIcon } from "lucide-react";
import { memo, useState, type TransitionEvent } from "react";
import { categoryColorOf } from "../../../core/catalogue";
import type { ToneCategory, UserTone } from "../../../core/types";
import { cn } from "../../../ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../../../ui/dropdown-menu";
import { Kbd, KbdGroup, modifierKeyLabel } from "../../../ui/kbd";
import { ShelfCards } from "./ShelfCards";
import { chooseShelfSource } from "./shelfPlace";
import { favoritesSource, shelfTexts, type ShelfSource } from "./shelfSource";

interface ToneShelfProps {
  expanded: boolean;
  onToggle: () => void;
  source: ShelfSource;
  categories: ToneCategory[];
  tones: UserTone[];
  currentUserToneId: string | null;
  onPlay: (tone: UserTone) => void;
  dimmed: boolean;
}

const sourceKey = (source: ShelfSource) => (source.kind === "category" ? `category:${source.id}` : source.kind);

/** Whether the body has cards in it: from expanding until a collapse has finished sliding shut. */
function useCardsShown(expanded: boolean) {
  const [shut, setShut] = useState(!expanded);
  if (expanded && shut) setShut(false);
  const onTransitionEnd = (event: TransitionEvent) => {
    if (event.target === event.currentTarget && !expanded) setShut(true);
  };
  return { cardsShown: expanded || !shut, onTransitionEnd };
}

/** A strip of the library's favourites, uncategorized tones or one category, to play with a click or Ctrl+1…9. */
export const ToneShelf = memo(function ToneShelf({ expanded, onToggle, source, categories, tones, currentUserToneId, onPlay, dimmed }: ToneShelfProps) {
  const texts = shelfTexts(source, categories);
  const { cardsShown, onTransitionEnd } = useCardsShown(expanded);
  return (
    <section data-slot="tone-shelf" className={cn("shrink-0 border-t bg-background", dimmed && "pointer-events-none opacity-40")}>
      <div className="relative flex h-[52px] items-center gap-2 px-4">
        <button
          type="button"
          className="absolute inset-0"
          aria-label={expanded ? "Collapse tone shelf" : "Expand tone shelf"}
          aria-expanded={expanded}
          onClick={onToggle}
        />
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <button type="button" className="relative flex items-center gap-1 rounded-md px-2 py-1 text-sm font-semibold hover:bg-muted">
              {texts.label}
              <ChevronDownIcon className="size-4 text-muted-foreground" />
            </button>
          </DropdownMenuTrigger>
          <DropdownMenuContent side="top">
            <DropdownMenuItem onSelect={() => chooseShelfSource(favoritesSource)}>Favorites</DropdownMenuItem>
            <DropdownMenuItem onSelect={() => chooseShelfSource({ kind: "uncategorized" })}>Uncategorized</DropdownMenuItem>
            {categories.map((category) => (
              <DropdownMenuItem key={category.id} onSelect={() => chooseShelfSource({ kind: "category", id: category.id })}>
                <span className="size-2 rounded-full" style={{ backgroundColor: categoryColorOf(category.colorKey) }} />
                {category.name}
              </DropdownMenuItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
        <span data-slot="shelf-count" className="pointer-events-none relative rounded-full bg-muted px-2 text-xs text-muted-foreground">
          {tones.length === 0 ? "None" : tones.length}
        </span>
        <button type="button" className="relative ml-auto flex items-center gap-1" aria-label={expanded ? "Collapse tone shelf" : "Expand tone shelf"} onClick={onToggle}>
          <KbdGroup>
            <Kbd>{modifierKeyLabel()}</Kbd>
            <Kbd>J</Kbd>
          </KbdGroup>
          <ChevronUpIcon className={cn("size-4 text-muted-foreground transition-transform duration-220", expanded && "rotate-180")} />
        </button>
      </div>
      <div
        className={cn("grid transition-[grid-template-rows] duration-220 ease-in-out", expanded ? "grid-rows-[1fr]" : "grid-rows-[0fr]")}
        inert={!expanded}
        onTransitionEnd={onTransitionEnd}
      >
        <div data-slot="shelf-body" className="min-h-0 overflow-hidden">
          <div className="px-4 pb-4">
            {tones.length === 0 ? (
              <div className="flex h-[72px] flex-col items-center justify-center rounded-xl border border-dashed px-4 text-center">
                <span className="text-sm font-medium">{texts.emptyTitle}</span>
                <span className="w-full truncate text-xs text-muted-foreground">{texts.emptyHint}</span>
              </div>
            ) : (
              cardsShown && (
                <ShelfCards key={sourceKey(source)} label={texts.label} tones={tones} categories={categories} currentUserToneId={currentUserToneId} onPlay={onPlay} />
              )
            )}
          </div>
        </div>
      </div>
    </section>
  );
});
