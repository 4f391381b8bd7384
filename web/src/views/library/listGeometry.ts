// Where each tone of the Library's grid or list lies, computed from the width
// alone: every card (and every row) has the same height, so the list can draw
// only what is on screen without laying the others out to find out.
import type { LibraryLayout } from "./LibraryHeader";

/** Around the list and between its cards. */
export const LIST_PADDING = 16;
export const GRID_GAP = 16;
const ROW_GAP = 4;
/** A row's own height; the row draws itself at exactly this height. */
export const ROW_HEIGHT = 56;
/** A card's lower part: two lines of name and the category's line; the card draws itself at exactly this height. */
export const CARD_LOWER_HEIGHT = 92;
/** Never narrower than this, where a card's name shows too little to tell tones apart. */
const CARD_MIN_WIDTH = 140;
const CARD_WIDTH = 200;

export interface ListGeometry {
  columns: number;
  itemWidth: number;
  itemHeight: number;
  /** From the top of one line of items to the next. */
  lineHeight: number;
}

/**
 * Columns fill the width, each at least 200 px wide, or a third of the width
 * less 32 px when that is smaller (never under 140 px nor over the whole width).
 */
export function listGeometry(layout: LibraryLayout, width: number): ListGeometry {
  const inner = Math.max(0, width - 2 * LIST_PADDING);
  if (layout === "list") return { columns: 1, itemWidth: inner, itemHeight: ROW_HEIGHT, lineHeight: ROW_HEIGHT + ROW_GAP };
  const narrowest = Math.min(inner, Math.max(CARD_MIN_WIDTH, Math.min(CARD_WIDTH, inner / 3 - 32)));
  const columns = Math.max(1, Math.floor((inner + GRID_GAP) / (narrowest + GRID_GAP)));
  const itemWidth = (inner - GRID_GAP * (columns - 1)) / columns;
  const itemHeight = Math.round((itemWidth * 9) / 16) + CARD_LOWER_HEIGHT;
  return { columns, itemWidth, itemHeight, lineHeight: itemHeight + GRID_GAP };
}

/** The place of the item at the index: its line and its left edge. */
export function placeOf(geometry: ListGeometry, index: number) {
  const column = index % geometry.columns;
  return { line: Math.floor(index / geometry.columns), left: LIST_PADDING + column * (geometry.itemWidth + GRID_GAP) };
}

/** The index a key moves the focus to from the index, or null for a key that moves nothing. */
export function movedIndex(key: string, index: number, count: number, columns: number): number | null {
  if (key === "Home") return count > 0 ? 0 : null;
  if (key === "End") return count > 0 ? count - 1 : null;
  const step: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -columns, ArrowDown: columns };
  // A list of rows moves up and down only.
  if (!(key in step) || (columns === 1 && (key === "ArrowLeft" || key === "ArrowRight"))) return null;
  const target = index + step[key];
  if (target >= 0 && target < count) return target;
  // Down from a full line onto a shorter last one lands on its last item.
  const lastLine = Math.floor((count - 1) / columns);
  return key === "ArrowDown" && Math.floor(index / columns) < lastLine ? count - 1 : null;
}
