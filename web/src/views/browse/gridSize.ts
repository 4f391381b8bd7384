// How many ToneHarbor cards fill the results area.

export const CARD_MIN_WIDTH = 220;
export const GRID_GAP = 16;
const CARD_TEXT_HEIGHT = 96;
export const DEFAULT_PAGE_SIZE = 20;
const MIN_PAGE_SIZE = 8;
const MAX_PAGE_SIZE = 60;

export interface GridMeasure {
  columns: number;
  cardWidth: number;
  cardHeight: number;
  rows: number;
  pageSize: number;
}

export function cloudGridMeasure(width: number, height: number): GridMeasure | null {
  if (width <= 0 || height <= 0) return null;
  const columns = Math.max(1, Math.floor((width + GRID_GAP) / (CARD_MIN_WIDTH + GRID_GAP)));
  const cardWidth = (width - (columns - 1) * GRID_GAP) / columns;
  const cardHeight = (cardWidth * 9) / 16 + CARD_TEXT_HEIGHT;
  const rows = Math.max(1, Math.ceil(height / (cardHeight + GRID_GAP)));
  const pageSize = Math.min(MAX_PAGE_SIZE, Math.max(MIN_PAGE_SIZE, columns * rows));
  return { columns, cardWidth, cardHeight, rows, pageSize };
}

/** The page size for a results area of this content size. */
export const cloudGridPageSize = (width: number, height: number): number =>
  cloudGridMeasure(width, height)?.pageSize ?? DEFAULT_PAGE_SIZE;
