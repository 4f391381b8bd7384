import { defaultRangeExtractor, type Range } from "@tanstack/react-virtual";
import { useCallback, useState, type FocusEvent } from "react";

/** The items a virtual list draws for `range`, and besides them the `kept` ones (-1 for none) wherever they are. */
export function rangeKeeping(range: Range, kept: readonly number[]): number[] {
  const drawn = defaultRangeExtractor(range);
  const extra = new Set(kept.filter((index) => index >= 0 && index < range.count && !drawn.includes(index)));
  return extra.size === 0 ? drawn : [...drawn, ...extra].sort((a, b) => a - b);
}

/**
 * Keeps the item that holds the focus in a virtual list's page even when it is
 * scrolled away, so that the focus never falls back to the page's body. Give the
 * list `rangeExtractor`, its container `onBlur`, and call `focusedAt` on an item's focus.
 */
export function useFocusedItemKept() {
  const [focused, setFocused] = useState<number | null>(null);
  const rangeExtractor = useCallback((range: Range) => rangeKeeping(range, [focused ?? -1]), [focused]);
  const onBlur = useCallback((event: FocusEvent) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocused(null);
  }, []);
  return { rangeExtractor, onBlur, focusedAt: setFocused };
}
