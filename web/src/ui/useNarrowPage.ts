import { useSyncExternalStore } from "react";

/** Below this page width the sidebar becomes a side sheet. */
export const NARROW_BELOW_PX = 768;

const narrowQuery = () => window.matchMedia(`(max-width: ${NARROW_BELOW_PX - 1}px)`);

export function useNarrowPage(): boolean {
  return useSyncExternalStore(
    (changed) => {
      const query = narrowQuery();
      query.addEventListener("change", changed);
      return () => query.removeEventListener("change", changed);
    },
    () => narrowQuery().matches,
  );
}
