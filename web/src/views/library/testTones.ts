// Small library records for the view's logic tests.
import type { LibraryStatus, UserTone } from "../../core/types";

export function userTone(id: string, fields: Partial<UserTone> = {}): UserTone {
  return {
    id,
    name: id,
    createdAt: 0,
    updatedAt: 0,
    payload: { bpm: null, loudness: null, extraGain: null, sigpath: [], meta: { name: id, icon: "", description: "", version: "", id: "" } },
    ampCategory: "clean",
    isFavorited: false,
    sourceMetaId: "",
    cloudId: null,
    cloudUpdatedAt: null,
    categoryId: null,
    ...fields,
  };
}

export const libraryStatus = (fields: Partial<LibraryStatus> = {}): LibraryStatus => ({
  tones: [],
  categories: [],
  recents: [],
  sort: "lastUpdated",
  lastError: null,
  notice: null,
  ...fields,
});
