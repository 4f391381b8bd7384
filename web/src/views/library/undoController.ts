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
  // When the current action's showing ends, whether the bar holds it, and the time left while held.
  let deadline = 0;
  let held = false;
  let left = 0;

  const showFor = (id: number, ms: number) => {
    clearTimeout(timer);
    deadline = Date.now() + ms;
    timer = setTimeout(() => dismiss(id), ms);
  };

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
      held = false;
      showFor(action.id, showMs);
      store.set({ current: action });
    },
    /** Pauses the showing while the bar holds the keyboard focus or the pointer; it resumes with the time left. */
    hold(holding: boolean) {
      const { current } = store.get();
      if (current === null || holding === held) return;
      held = holding;
      if (holding) {
        clearTimeout(timer);
        left = deadline - Date.now();
      } else {
        showFor(current.id, left);
      }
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
