import { replaceEqualDeep } from "@tanstack/react-query";
import type { LibraryStatus, ToneRefDto } from "./types";

/**
 * `next` made of `previous`'s objects wherever their content is the same, so
 * that views memoised on a tone, a category or a list redraw only what changed.
 * Tones and categories are matched by id (a change re-sorts the list, so their
 * places shift), recents by the tone they name. A list whose entries are all
 * kept, in the same order, is the previous list; an unchanged status is the
 * previous status.
 */
export function shareUnchanged(previous: LibraryStatus | undefined, next: LibraryStatus): LibraryStatus {
  if (!previous) return next;
  const shared: LibraryStatus = {
    ...next,
    tones: shareByKey(previous.tones, next.tones, (tone) => tone.id),
    categories: shareByKey(previous.categories, next.categories, (category) => category.id),
    recents: shareByKey(previous.recents, next.recents, recentKey),
  };
  return sameFields(previous, shared) ? previous : shared;
}

const recentKey = (recent: ToneRefDto) => `${recent.userToneId ?? ""}\n${recent.cloudToneId ?? ""}\n${recent.name}`;

function shareByKey<T>(previous: T[], next: T[], keyOf: (item: T) => string): T[] {
  const before = new Map<string, T>();
  for (const item of previous) {
    const key = keyOf(item);
    if (!before.has(key)) before.set(key, item);
  }
  let same = previous.length === next.length;
  const shared = next.map((item, index) => {
    const earlier = before.get(keyOf(item));
    // Most tones are unchanged: a plain comparison finds them without building anything.
    const kept = earlier === undefined ? item : sameJson(earlier, item) ? earlier : replaceEqualDeep(earlier, item);
    if (kept !== previous[index]) same = false;
    return kept;
  });
  return same ? previous : shared;
}

/** Whether two values parsed from JSON hold the same content; allocates nothing, as it runs over every tone of every status. */
function sameJson(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  if (Array.isArray(a)) {
    if (!Array.isArray(b) || a.length !== b.length) return false;
    for (let index = 0; index < a.length; index++) if (!sameJson(a[index], b[index])) return false;
    return true;
  }
  if (Array.isArray(b)) return false;
  const first = a as Record<string, unknown>;
  const second = b as Record<string, unknown>;
  let count = 0;
  for (const key in first) {
    if (!(key in second) || !sameJson(first[key], second[key])) return false;
    count++;
  }
  for (const _ in second) count--;
  return count === 0;
}

function sameFields<T extends object>(a: T, b: T): boolean {
  const keys = Object.keys(b) as (keyof T)[];
  return keys.length === Object.keys(a).length && keys.every((key) => a[key] === b[key]);
}
