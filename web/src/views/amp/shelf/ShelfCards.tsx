import { useVirtualizer } from "@tanstack/react-virtual";
import { useCallback, useLayoutEffect, useMemo, useRef } from "react";
import type { ToneCategory, UserTone } from "../../../core/types";
import { useFocusedItemKept } from "../../../ui/useFocusedItemKept";
import { ShelfCard } from "./ShelfCard";
import { keepShelfScrollOffset, shelfScrollOffset } from "./shelfPlace";

const CARD_WIDTH = 210;
const CARD_GAP = 10;
// Cards drawn past each edge of the row: Tab always finds the next card in the page.
const OVERSCAN = 3;
const cardWidth = () => CARD_WIDTH;

interface ShelfCardsProps {
  label: string;
  tones: UserTone[];
  categories: ToneCategory[];
  currentUserToneId: string | null;
  onPlay: (tone: UserTone) => void;
}

/**
 * The shelf's cards in one row that scrolls sideways. Only the cards on screen and a
 * few beside them are in the page, so the row costs the same for ten tones or ten
 * thousand; the focused card stays in the page even when scrolled away.
 */
export function ShelfCards({ label, tones, categories, currentUserToneId, onPlay }: ShelfCardsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const focus = useFocusedItemKept();
  const categoryById = useMemo(() => new Map(categories.map((category) => [category.id, category])), [categories]);
  const virtualizer = useVirtualizer({
    horizontal: true,
    count: tones.length,
    getScrollElement: () => scroller.current,
    estimateSize: cardWidth,
    gap: CARD_GAP,
    overscan: OVERSCAN,
    initialOffset: shelfScrollOffset,
    getItemKey: useCallback((index: number) => tones[index]!.id, [tones]),
    rangeExtractor: focus.rangeExtractor,
  });

  // Back where the player left it, after the view was left or the shelf collapsed.
  useLayoutEffect(() => {
    scroller.current!.scrollLeft = shelfScrollOffset();
  }, []);

  return (
    <div ref={scroller} className="overflow-x-auto [scrollbar-width:none]" onScroll={(event) => keepShelfScrollOffset(event.currentTarget.scrollLeft)}>
      <ul role="list" aria-label={label} className="relative h-[72px]" style={{ width: virtualizer.getTotalSize() }} onBlur={focus.onBlur}>
        {virtualizer.getVirtualItems().map((item) => {
          const tone = tones[item.index]!;
          return (
            <li
              key={item.key}
              aria-setsize={tones.length}
              aria-posinset={item.index + 1}
              className="absolute top-0 left-0"
              style={{ transform: `translateX(${item.start}px)` }}
              onFocus={() => focus.focusedAt(item.index)}
            >
              <ShelfCard
                tone={tone}
                position={item.index}
                category={tone.categoryId === null ? undefined : categoryById.get(tone.categoryId)}
                current={tone.id === currentUserToneId}
                onPlay={onPlay}
              />
            </li>
          );
        })}
      </ul>
    </div>
  );
}
