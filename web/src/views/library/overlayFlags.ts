// What the main window needs to know of the Library view's floating bars.
import { createStore } from "../../core/store";

export interface LibraryOverlay {
  selectedCount: number;
  undoShowing: boolean;
}

const store = createStore<LibraryOverlay>({ selectedCount: 0, undoShowing: false });

export const libraryOverlayFlags = {
  get: store.get,
  subscribe: store.subscribe,
  /** Listeners hear only real changes. */
  update(change: Partial<LibraryOverlay>) {
    const held = store.get();
    if ((Object.keys(change) as (keyof LibraryOverlay)[]).every((key) => held[key] === change[key])) return;
    store.update(change);
  },
  reset: () => libraryOverlayFlags.update({ selectedCount: 0, undoShowing: false }),
};
