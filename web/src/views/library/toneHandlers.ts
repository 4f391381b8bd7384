import type { DragEvent, MouseEvent } from "react";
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
