import { useEffect, useRef, type RefObject } from "react";
import { cloudGridPageSize } from "./gridSize";

const SETTLE_MS = 200;

/**
 * Watches the results area and reports its page size once the size has been
 * still for a moment; the first measurement is reported at once.
 */
export function useResultsSize(area: RefObject<HTMLElement | null>, onPageSize: (pageSize: number) => void) {
  const report = useRef(onPageSize);
  report.current = onPageSize;
  useEffect(() => {
    const element = area.current;
    if (!element) return;
    const measure = () => {
      const style = getComputedStyle(element);
      const width = element.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      const height = element.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
      return cloudGridPageSize(width, height);
    };
    report.current(measure());
    let timer: ReturnType<typeof setTimeout> | undefined;
    let first = true;
    const observer = new ResizeObserver(() => {
      // The observer also reports the size it starts with; that one is already measured.
      if (first) return void (first = false);
      clearTimeout(timer);
      timer = setTimeout(() => report.current(measure()), SETTLE_MS);
    });
    observer.observe(element);
    return () => {
      observer.disconnect();
      clearTimeout(timer);
    };
  }, [area]);
}
