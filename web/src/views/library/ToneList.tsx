// The Library's tones as a grid of cards or a list of rows that puts in the
// page only the lines on screen and a few around them, however long the list.
// Every item has its place from the width alone (listGeometry), and stays the
// same element while it moves, so the focus stays on it.
import { useVirtualizer, type Range } from "@tanstack/react-virtual";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode, type RefObject } from "react";
import type { UserTone } from "../../core/types";
import { revealItemsWith } from "../../ui/focus-keeper";
import { rangeKeeping } from "../../ui/useFocusedItemKept";
import type { LibraryLayout } from "./LibraryHeader";
import { LIST_PADDING, listGeometry, movedIndex, placeOf, type ListGeometry } from "./listGeometry";

/** The lines drawn beyond each edge of the screen. */
const OVERSCAN_LINES = 3;

// The tone at the top of the list when it was last left, for coming back to the same place.
let shownFirst: string | null = null;

interface ToneListProps {
  tones: readonly UserTone[];
  layout: LibraryLayout;
  /** The element whose scrolling moves the list; the list lies at its top. */
  scroller: RefObject<HTMLElement | null>;
  renderItem: (tone: UserTone) => ReactNode;
  /** A tone kept drawn wherever it is, as the one being dragged: its element ends the drag. */
  kept: string | null;
}

/** The width of the element, followed by one observer. */
function useWidth(element: RefObject<HTMLElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const observed = element.current!;
    setWidth(observed.clientWidth);
    const observer = new ResizeObserver(([entry]) => setWidth(entry.contentRect.width));
    observer.observe(observed);
    return () => observer.disconnect();
  }, [element]);
  return width;
}

const toneIndex = (tones: readonly UserTone[], id: string | null) => (id === null ? -1 : tones.findIndex((tone) => tone.id === id));

/** The control of a drawn item that the keyboard lands on. */
const openControlOf = (list: HTMLElement, id: string) => list.querySelector<HTMLElement>(`[data-tone-item="${CSS.escape(id)}"] [data-slot=tone-open]`);

export function ToneList({ tones, layout, scroller, renderItem, kept }: ToneListProps) {
  const list = useRef<HTMLDivElement>(null);
  const width = useWidth(list);
  const geometry = listGeometry(layout, width);
  const { columns } = geometry;

  // The tone that holds (or last held) the focus stays drawn wherever it is,
  // so the focus is not lost when it scrolls away and can come back to it.
  const [focused, setFocused] = useState<string | null>(null);
  const focusedLine = Math.floor(toneIndex(tones, focused) / columns);
  const keptLine = Math.floor(toneIndex(tones, kept) / columns);
  const rangeExtractor = useCallback((range: Range) => rangeKeeping(range, [focusedLine, keptLine]), [focusedLine, keptLine]);

  const current = useRef({ tones, geometry });
  current.current = { tones, geometry };
  // The tone at the top of the screen, kept through a change of layout or width and a return to the view.
  const anchor = useRef<string | null>(shownFirst);
  const virtualizer = useVirtualizer({
    count: Math.ceil(tones.length / columns),
    getScrollElement: () => scroller.current,
    estimateSize: () => geometry.itemHeight,
    gap: geometry.lineHeight - geometry.itemHeight,
    paddingStart: LIST_PADDING,
    paddingEnd: LIST_PADDING,
    overscan: OVERSCAN_LINES,
    rangeExtractor,
    onChange(instance, scrolling) {
      // Only a scroll changes the tone at the top; a new geometry keeps it, and the list is moved back to it.
      if (!scrolling) return;
      const { tones: shown, geometry: now } = current.current;
      const line = Math.max(0, Math.floor(((instance.scrollOffset ?? 0) - LIST_PADDING) / now.lineHeight));
      anchor.current = shown[line * now.columns]?.id ?? anchor.current;
    },
  });

  // A new geometry puts the lines elsewhere: the tone that was at the top goes back there.
  useLayoutEffect(() => {
    if (width === 0) return;
    virtualizer.measure();
    const index = toneIndex(current.current.tones, anchor.current);
    if (index > 0) scroller.current?.scrollTo({ top: LIST_PADDING + placeOf(geometry, index).line * geometry.lineHeight });
  }, [width, layout]);
  useLayoutEffect(
    () => () => {
      shownFirst = anchor.current;
    },
    [],
  );

  // A dialog's opener on a card that is not drawn (a rename moved it away, say): keeping
  // its tone drawn lets the focus go back to it.
  useEffect(
    () =>
      revealItemsWith((id) => {
        if (toneIndex(current.current.tones, id) < 0) return false;
        setFocused(id);
        return true;
      }),
    [],
  );

  // A key that moved the focus to a tone not drawn yet: the focus goes to it once it is.
  const pendingFocus = useRef<string | null>(null);
  useLayoutEffect(() => {
    if (pendingFocus.current === null || !list.current) return;
    const control = openControlOf(list.current, pendingFocus.current);
    if (!control) return;
    pendingFocus.current = null;
    control.focus();
  });

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const item = (event.target as Element).closest<HTMLElement>("[data-tone-item]");
    if (!item || !list.current?.contains(item)) return;
    const target = movedIndex(event.key, Number(item.dataset.index), tones.length, columns);
    if (target === null) return;
    event.preventDefault();
    pendingFocus.current = tones[target].id;
    setFocused(tones[target].id);
  };

  return (
    <div
      ref={list}
      role="list"
      data-slot="tone-list"
      data-layout={layout}
      className="relative w-full shrink-0"
      style={{ height: virtualizer.getTotalSize() }}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        const item = (event.target as Element).closest<HTMLElement>("[data-tone-item]");
        if (item && list.current?.contains(item)) setFocused(item.dataset.toneItem!);
      }}
    >
      {width > 0 && virtualizer.getVirtualItems().flatMap((line) => lineItems(tones, geometry, line.index, line.start, renderItem))}
    </div>
  );
}

/** The items of one line, each placed by itself: an item that moves to another line stays the same element. */
function lineItems(tones: readonly UserTone[], geometry: ListGeometry, line: number, top: number, renderItem: (tone: UserTone) => ReactNode) {
  const first = line * geometry.columns;
  return tones.slice(first, first + geometry.columns).map((tone, column) => {
    const index = first + column;
    return (
      <div
        key={tone.id}
        role="listitem"
        aria-setsize={tones.length}
        aria-posinset={index + 1}
        data-tone-item={tone.id}
        data-index={index}
        className="absolute"
        style={{ top, left: placeOf(geometry, index).left, width: geometry.itemWidth, height: geometry.itemHeight }}
      >
        {renderItem(tone)}
      </div>
    );
  });
}
