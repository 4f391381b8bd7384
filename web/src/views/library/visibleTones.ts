// What the library shows for a rail, a search and a direction, computed from
// the core's status alone.
import type { LibrarySort, LibraryStatus, ToneCategory, ToneRefDto, UserTone } from "../../core/types";

export type Rail = "all" | "favorites" | "recents" | "uncategorized" | { categoryId: string };
export type SortOrder = "forward" | "reverse";
export type ToneSource = "library" | "favorites" | "recents";

/** One collator for every name comparison: building one per call is what makes sorting slow. */
const nameCollator = new Intl.Collator(undefined, { sensitivity: "base" });
export const compareNames = (a: string, b: string): number => nameCollator.compare(a, b);

export const sourceOf = (rail: Rail): ToneSource => (rail === "recents" ? "recents" : rail === "favorites" ? "favorites" : "library");

export const sortCategories = (categories: readonly ToneCategory[]): ToneCategory[] =>
  [...categories].sort((a, b) => compareNames(a.name, b.name));

export interface RailCounts {
  all: number;
  favorites: number;
  recents: number;
  uncategorized: number;
  byId: Map<string, number>;
}

export function railCounts(status: LibraryStatus): RailCounts {
  const byId = new Map<string, number>(status.categories.map((category) => [category.id, 0]));
  let favorites = 0;
  let uncategorized = 0;
  for (const tone of status.tones) {
    if (tone.isFavorited) favorites += 1;
    if (tone.categoryId === null) uncategorized += 1;
    else byId.set(tone.categoryId, (byId.get(tone.categoryId) ?? 0) + 1);
  }
  return { all: status.tones.length, favorites, recents: status.recents.length, uncategorized, byId };
}

export const searchQuery = (text: string): string => text.trim().toLowerCase();

function keptByRail(tone: UserTone, rail: Rail): boolean {
  if (rail === "favorites") return tone.isFavorited;
  if (rail === "uncategorized") return tone.categoryId === null;
  if (typeof rail === "object") return tone.categoryId === rail.categoryId;
  return true;
}

function toneComparator(sort: LibrarySort, order: SortOrder): (a: UserTone, b: UserTone) => number {
  const c = order === "forward" ? 1 : -1;
  if (sort === "name") return (a, b) => c * compareNames(a.name, b.name);
  if (sort === "dateAdded") return (a, b) => c * (b.createdAt - a.createdAt);
  return (a, b) => c * (b.updatedAt - a.updatedAt);
}

/** The tones of a rail that match the query, sorted stably by the library's key in the view's direction. */
export function visibleTones(status: LibraryStatus, rail: Rail, query: string, order: SortOrder): UserTone[] {
  const categoryNames = new Map(status.categories.map((category) => [category.id, category.name.toLowerCase()]));
  const matches = (tone: UserTone) =>
    query === "" ||
    tone.name.toLowerCase().includes(query) ||
    (tone.categoryId !== null ? (categoryNames.get(tone.categoryId) ?? "") : "").includes(query);
  return status.tones.filter((tone) => keptByRail(tone, rail) && matches(tone)).sort(toneComparator(status.sort, order));
}

/** The recent tones whose name holds the query, in the core's order. */
export const visibleRecents = (status: LibraryStatus, query: string): ToneRefDto[] =>
  status.recents.filter((tone) => tone.name.toLowerCase().includes(query));

export const sameRail = (a: Rail, b: Rail): boolean =>
  typeof a === "object" && typeof b === "object" ? a.categoryId === b.categoryId : a === b;

/** Whether the rail still has something to show: a category rail only while its category exists. */
export const railStands = (rail: Rail, categories: readonly ToneCategory[]): boolean =>
  typeof rail !== "object" || categories.some((category) => category.id === rail.categoryId);
