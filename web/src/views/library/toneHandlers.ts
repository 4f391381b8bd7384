import { useLayoutEffect, useMemo, useRef, type DragEvent, type MouseEvent } from "react";
import type { ToneCategory, UserTone } from "../../core/types";

/** What a card or row of a tone can ask of the Library view. */
export interface ToneHandlers {
  click(tone: UserTone, event: MouseEvent): void;
  toggle(tone: UserTone): void;
  play(tone: UserTone): void;
  details(tone: UserTone): void;
  rename(tone: UserTone): void;
  duplicate(tone: UserTone): void;
  favorite(tone: UserTone): void;
  share(tone: UserTone): void;
  move(tone: UserTone, category: ToneCategory | null): void;
  newCategory(tone: UserTone): void;
  remove(tone: UserTone): void;
  dragStart(tone: UserTone, event: DragEvent): void;
  dragEnd(): void;
}

/** How one tone is drawn. */
export interface ToneLook {
  selected: boolean;
  playing: boolean;
  /** Drawn faint while it is dragged (or carried along with the dragged tone). */
  faded: boolean;
  category: ToneCategory | undefined;
}

/**
 * The handlers under one lasting identity, each running the latest of its
 * kind: memoised items are not drawn again for handlers made anew each time.
 */
export function useSteadyHandlers(handlers: ToneHandlers): ToneHandlers {
  const latest = useRef(handlers);
  useLayoutEffect(() => {
    latest.current = handlers;
  });
  return useMemo(() => {
    const steady: Record<string, (...args: never[]) => void> = {};
    for (const name of Object.keys(handlers) as (keyof ToneHandlers)[])
      steady[name] = (...args: never[]) => (latest.current[name] as (...args: never[]) => void)(...args);
    return steady as unknown as ToneHandlers;
    // The names of the handlers never change.
  }, []);
}
