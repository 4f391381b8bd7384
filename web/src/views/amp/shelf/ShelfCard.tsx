import { HeartIcon } from "lucide-react";
import { memo } from "react";
import { ampGroupInfo, categoryColorOf } from "../../../core/catalogue";
import type { ToneCategory, UserTone } from "../../../core/types";
import { categoryIcon } from "../../../ui/categoryIcon";
import { ClampedName } from "../../../ui/clamped-name";
import { cn } from "../../../ui/cn";
import { Kbd, KbdGroup, modifierKeyLabel } from "../../../ui/kbd";
import { WithTooltip } from "../../../ui/tooltip";

const KEYED_CARDS = 9;

interface ShelfCardProps {
  tone: UserTone;
  position: number;
  category: ToneCategory | undefined;
  current: boolean;
  onPlay: (tone: UserTone) => void;
}

/** One tone of the shelf; redrawn only when its own tone, place, category or current mark changes. */
export const ShelfCard = memo(function ShelfCard({ tone, position, category, current, onPlay }: ShelfCardProps) {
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
        onClick={() => onPlay(tone)}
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
});
