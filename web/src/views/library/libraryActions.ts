// The library's changes that the view sends, each with the undo it registers
// once its command has succeeded.
import { libraryApi } from "../../core/api";
import type { ToneCategory, UserTone } from "../../core/types";
import { libraryCommand } from "./libraryErrors";
import { restoreProgress } from "./restoreProgress";
import { toneCount } from "./toneCount";
import type { UndoController } from "./undoController";

/** Runs each step in turn; a failing step is skipped silently. */
async function quietly(steps: (() => Promise<unknown>)[]): Promise<void> {
  for (const step of steps) await step().catch(() => {});
}

export function createLibraryActions(undo: Pick<UndoController, "register">, tones: () => readonly UserTone[]) {
  const toneById = (id: string) => tones().find((tone) => tone.id === id);

  return {
    async setFavorited(ids: string[], favorited: boolean) {
      if (ids.length === 0) return;
      await libraryCommand(() => libraryApi.setFavorited(ids, favorited));
    },

    async move(ids: string[], category: ToneCategory | null) {
      if (ids.length === 0) return;
      const remembered = new Map(ids.map((id) => [id, toneById(id)?.categoryId ?? null]));
      if (!(await libraryCommand(() => libraryApi.assignCategory(ids, category?.id ?? null)))) return;
      const message = category
        ? `Moved ${toneCount(ids.length)} to ${category.name}`
        : `Removed ${toneCount(ids.length)} from ${ids.length === 1 ? "its category" : "their categories"}`;
      undo.register(message, () => {
        const groups = new Map<string | null, string[]>();
        for (const [id, categoryId] of remembered) groups.set(categoryId, [...(groups.get(categoryId) ?? []), id]);
        return quietly([...groups].map(([categoryId, group]) => () => libraryApi.assignCategory(group, categoryId)));
      });
    },

    async duplicate(ids: string[]) {
      if (ids.length === 0) return;
      const answer = await libraryCommand(() => libraryApi.duplicateTones(ids));
      if (!answer) return;
      const copies = answer.value.map((tone) => tone.id);
      undo.register(`Duplicated ${toneCount(copies.length)}`, () => quietly([() => libraryApi.deleteTones(copies)]));
    },

    async rename(tone: UserTone, name: string) {
      if (!(await libraryCommand(() => libraryApi.renameTone(tone.id, name)))) return;
      undo.register(`Renamed to “${name}”`, () => quietly([() => libraryApi.renameTone(tone.id, tone.name)]));
    },

    async remove(ids: string[]) {
      if (ids.length === 0) return;
      const remembered = ids.flatMap((id) => toneById(id) ?? []);
      if (!(await libraryCommand(() => libraryApi.deleteTones(ids)))) return;
      undo.register(`Deleted ${toneCount(ids.length)}`, async () => {
        const progress = restoreProgress(remembered.length);
        for (const [index, tone] of remembered.entries()) {
          progress.at(index);
          await restoreTone(tone).catch(() => {});
        }
        progress.done();
      });
    },
  };
}

/** Saves a deleted tone anew with its favourite flag and category; a failure ends this tone only. */
async function restoreTone(tone: UserTone): Promise<void> {
  const saved = await libraryApi.saveTone(tone.name, tone.payload, tone.sourceMetaId);
  if (tone.isFavorited) await libraryApi.setFavorited([saved.id], true);
  if (tone.categoryId !== null) await libraryApi.assignCategory([saved.id], tone.categoryId);
}

export type LibraryActions = ReturnType<typeof createLibraryActions>;
