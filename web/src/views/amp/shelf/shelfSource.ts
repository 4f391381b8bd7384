import type { ToneCategory, UserTone } from "../../../core/types";

export type ShelfSource = { kind: "favorites" } | { kind: "uncategorized" } | { kind: "category"; id: string };

export const favoritesSource: ShelfSource = { kind: "favorites" };

/** The library's tones the shelf shows, in the library's order. */
export function shelfTones(tones: UserTone[], source: ShelfSource): UserTone[] {
  switch (source.kind) {
    case "favorites":
      return tones.filter((tone) => tone.isFavorited);
    case "uncategorized":
      return tones.filter((tone) => tone.categoryId === null);
    case "category":
      return tones.filter((tone) => tone.categoryId === source.id);
  }
}

export interface ShelfTexts {
  label: string;
  emptyTitle: string;
  emptyHint: string;
}

export function shelfTexts(source: ShelfSource, categories: ToneCategory[]): ShelfTexts {
  switch (source.kind) {
    case "favorites":
      return { label: "Favorites", emptyTitle: "No favorites yet", emptyHint: "Heart tones in Tones and they will appear here for quick switching." };
    case "uncategorized":
      return { label: "Uncategorized", emptyTitle: "No uncategorized tones", emptyHint: "Tones without a category will appear here." };
    case "category":
      return {
        label: categories.find((category) => category.id === source.id)?.name ?? "Category",
        emptyTitle: "Nothing in this category",
        emptyHint: "Assign tones to this category in Tones to see them here.",
      };
  }
}
