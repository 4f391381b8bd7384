import { useState } from "react";
import { readStorage, storageKeys, writeStorage } from "../../core/storage";
import type { LibraryLayout } from "./LibraryHeader";
import type { SortOrder } from "./visibleTones";

/** The layout and the direction, kept in local storage. */
export function useLibraryPrefs() {
  const [layout, setLayout] = useState<LibraryLayout>(() => (readStorage(storageKeys.toneLibraryLayout) === "list" ? "list" : "grid"));
  const [order, setOrder] = useState<SortOrder>(() => (readStorage(storageKeys.toneLibrarySortOrder) === "reverse" ? "reverse" : "forward"));
  return {
    layout,
    order,
    chooseLayout(next: LibraryLayout) {
      setLayout(next);
      writeStorage(storageKeys.toneLibraryLayout, next);
    },
    chooseOrder(next: SortOrder) {
      setOrder(next);
      writeStorage(storageKeys.toneLibrarySortOrder, next);
    },
  };
}
