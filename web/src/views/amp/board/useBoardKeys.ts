import { useEffect, useRef } from "react";
import { boardKeyAction } from "./boardKeys";

export interface BoardKeyHandlers {
  saving: boolean;
  slotCount: number;
  selected: number | null;
  select: (slot: number) => void;
  toggleSelected: () => void;
  toggleShelf: () => void;
  /** Plays the n-th shelf tone; answers whether there was one. */
  playShelf: (position: number) => boolean;
}

/** The board's keys, heard on the whole window while the board is shown. */
export function useBoardKeys(handlers: BoardKeyHandlers) {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const held = latest.current;
      const action = boardKeyAction(event, { ...held, focused: document.activeElement });
      switch (action.kind) {
        case "toggleShelf":
          event.preventDefault();
          held.toggleShelf();
          break;
        case "playShelf":
          if (held.playShelf(action.position)) event.preventDefault();
          break;
        case "select":
          event.preventDefault();
          held.select(action.slot);
          break;
        case "toggleSelected":
          event.preventDefault();
          held.toggleSelected();
          break;
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
