import { ChevronDownIcon, ChevronUpIcon, HeartIcon } from "lucide-react";
import { ampGroupInfo, categoryColorOf } from "../../../core/catalogue";
import type { ToneCategory, UserTone } from "../../../core/types";
import { categoryIcon } from "../../../ui/categoryIcon";
import { ClampedName } from "../../../ui/clamped-name";
import { cn } from "../../../ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../../../ui/dropdown-menu";
import { Kbd, KbdGroup, modifierKeyLabel } from "../../../ui/kbd";
import { WithTooltip } from "../../../ui/tooltip";
import { favoritesSource, shelfTexts, type ShelfSource } from "./shelfSource";

const KEYED_CARDS = 9;

interface ToneShelfProps {
  expanded: boolean;
  onToggle: () => void;
  source: ShelfSource;
  onSourceChange: (source: ShelfSource) => void;
  categories: ToneCategory[];
  tones: UserTone[];
  currentUserToneId: string | null;
  onPlay: (tone: UserTone) => void;
  dimmed: boolean;
}

function ToneCard({ tone, position, category, current, onPlay }: { tone: UserTone; position: number; category: ToneCategory | undefined; current: boolean; onPlay: () => void }) {
  const group = ampGroupInfo(tone.ampCategory);
  const Icon = categoryIcon(group.iconName);
  const color = category ? categoryColorOf(category.colorKey) : undefined;
  // The name shows on up to two lines; the tooltip, on hover and focus, has the whole of it.
  return (
    <WithTooltip tip={tone.name}>
      <button
        type="button"
        data-slot="shelf-card"
        data-current={current}
        className={cn(
          "flex h-[72px] w-[210px] shrink-0 items-center gap-2.5 rounded-xl border bg-card px-3 text-left",
          current ? "border-ring shadow-[0_0_12px_rgba(0,122,255,0.35)]" : "hover:bg-muted",
        )}
        onClick={onPlay}
      >
        <span
          className={cn("flex size-8 shrink-0 items-center justify-center rounded-lg", !color && "bg-muted text-muted-foreground")}
          style={color ? { color, backgroundColor: `color-mix(in srgb, ${color} 15%, transparent)` } : undefined}
        >
          <Icon className="size-4" />
        </span>
        <span className="flex min-w-0 flex-1 flex-col">
          <ClampedName name={tone.name} className="text-sm leading-tight font-bold" />
          <span className="flex items-center gap-1 truncate text-xs text-muted-foreground">
            {tone.isFavorited && <HeartIcon className="size-3 fill-red-500 text-red-500" />}
            {category?.name ?? group.label}
          </span>
        </span>
        {position < KEYED_CARDS && (
          <KbdGroup>
            <Kbd>{modifierKeyLabel()}</Kbd>
            <Kbd>{position + 1}</Kbd>
          </KbdGroup>
        )}
      </button>
    </WithTooltip>
  );
}

/** A strip of the library's favourites, uncategorized tones or one category, to play with a click or Ctrl+1…9. */
export function ToneShelf({ expanded, onToggle, source, onSourceChange, categories, tones, currentUserToneId, onPlay, dimmed }: ToneShelfProps) {
  const texts = shelfTexts(source, categories);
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
            <DropdownMenuItem onSelect={() => onSourceChange(favoritesSource)}>Favorites</DropdownMenuItem>
            <DropdownMenuItem onSelect={() => onSourceChange({ kind: "uncategorized" })}>Uncategorized</DropdownMenuItem>
            {categories.map((category) => (
              <DropdownMenuItem key={category.id} onSelect={() => onSourceChange({ kind: "category", id: category.id })}>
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
      <div className={cn("grid transition-[grid-template-rows] duration-220 ease-in-out", expanded ? "grid-rows-[1fr]" : "grid-rows-[0fr]")} inert={!expanded}>
        <div data-slot="shelf-body" className="min-h-0 overflow-hidden">
          <div className="px-4 pb-4">
            {tones.length === 0 ? (
              <div className="flex h-[72px] flex-col items-center justify-center rounded-xl border border-dashed px-4 text-center">
                <span className="text-sm font-medium">{texts.emptyTitle}</span>
                <span className="w-full truncate text-xs text-muted-foreground">{texts.emptyHint}</span>
              </div>
            ) : (
              <div className="flex gap-2.5 overflow-x-auto [scrollbar-width:none]">
                {tones.map((tone, position) => (
                  <ToneCard
                    key={tone.id}
                    tone={tone}
                    position={position}
                    category={categories.find((category) => category.id === tone.categoryId)}
                    current={tone.id === currentUserToneId}
                    onPlay={() => onPlay(tone)}
                  />
                ))}
              </div>
            )}
          </div>
        </div>
      </div>
    </section>
  );
}
