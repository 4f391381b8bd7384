// The one action the Library view can take back, shown for a few seconds.
import { createStore } from "../../core/store";

export const UNDO_SHOW_MS = 6000;

export interface UndoAction {
  id: number;
  message: string;
  reverse: () => Promise<void>;
}

export function createUndoController(showMs = UNDO_SHOW_MS) {
  const store = createStore<{ current: UndoAction | null }>({ current: null });
  let counter = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const dismiss = (id?: number) => {
    const { current } = store.get();
    if (current === null || (id !== undefined && current.id !== id)) return;
    clearTimeout(timer);
    store.set({ current: null });
  };

  return {
    store,
    register(message: string, reverse: () => Promise<void>) {
      const action = { id: counter++, message, reverse };
      clearTimeout(timer);
      timer = setTimeout(() => dismiss(action.id), showMs);
      store.set({ current: action });
    },
    undo() {
      const { current } = store.get();
      if (current === null) return;
      dismiss();
      void current.reverse().catch(() => {});
    },
    dismiss,
  };
}

export type UndoController = ReturnType<typeof createUndoController>;
