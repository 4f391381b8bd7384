import { defaultRangeExtractor, type Range } from "@tanstack/react-virtual";
import { useCallback, useState, type FocusEvent } from "react";

/**
 * Keeps the item that holds the focus in a virtual list's page even when it is
 * scrolled away, so that the focus never falls back to the page's body. Give the
 * list `rangeExtractor`, its container `onBlur`, and call `focusedAt` on an item's focus.
 */
export function useFocusedItemKept() {
  const [focused, setFocused] = useState<number | null>(null);
  const rangeExtractor = useCallback(
    (range: Range) => {
      const shown = defaultRangeExtractor(range);
      if (focused === null || focused >= range.count || shown.includes(focused)) return shown;
      return [...shown, focused].sort((a, b) => a - b);
    },
    [focused],
  );
  const onBlur = useCallback((event: FocusEvent) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocused(null);
  }, []);
  return { rangeExtractor, onBlur, focusedAt: setFocused };
}
