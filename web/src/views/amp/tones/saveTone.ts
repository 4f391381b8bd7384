// Saving the board to the library: as an update of the tone it came from, or as a new tone.
import { toast } from "sonner";
import { libraryApi, uiLog } from "../../../core/api";
import { currentTonePayload } from "../../../core/editorDerived";
import { toneEditorActions, toneEditorStore } from "../../../core/toneEditorStore";
import type { DurudTonePayload, UserTone } from "../../../core/types";

export const saveFailureText = (error: unknown): string => (typeof error === "string" ? error : "Could not save this tone.");

const savedText = (name: string) => `Saved “${name}” to your library.`;

/** Takes the saved tone as the board's own and puts it in front of the recents. */
function adoptSaved(saved: UserTone, name: string, payload: DurudTonePayload): void {
  const cloudId = saved.cloudId ?? toneEditorStore.get().currentCloudToneId;
  toneEditorActions.markCurrentToneSaved(saved.id, name, payload, cloudId);
  libraryApi.addRecent({ name, payload, userToneId: saved.id, cloudToneId: cloudId }).catch(() => {});
}

/** The board's tone under its name ("Saved Tone" when blank); undefined when the board is empty. */
export function boardSave(): (() => Promise<void>) | undefined {
  const state = toneEditorStore.get();
  const name = state.toneName.trim() || "Saved Tone";
  const payload = currentTonePayload(name, state);
  if (!payload) return undefined;
  return async () => {
    const updated = state.currentUserToneId ? await libraryApi.updateTone(state.currentUserToneId, name, payload) : null;
    const saved = updated ?? (await libraryApi.saveTone(name, payload, ""));
    adoptSaved(saved, name, saved.payload);
    toast.success(savedText(name));
  };
}

export interface CreationForm {
  name: string;
  categoryId: string | null;
}

/** The new tone under the form's name, with its category; undefined when there is nothing to save. */
export function creationSave(form: CreationForm): (() => Promise<void>) | undefined {
  const name = form.name.trim();
  if (!name) {
    toast.error("Give your tone a name before saving.");
    return undefined;
  }
  const payload = currentTonePayload(name);
  if (!payload) return undefined;
  return async () => {
    const saved = await libraryApi.saveTone(name, payload, payload.meta.id);
    let categorySet = true;
    if (form.categoryId !== null) {
      await libraryApi.assignCategory([saved.id], form.categoryId).catch((error: unknown) => {
        categorySet = false;
        uiLog(`could not set the category of the new tone: ${String(error)}`);
      });
    }
    adoptSaved(saved, name, payload);
    if (categorySet) toast.success(savedText(name));
    else toast.warning(`Saved “${name}”, but couldn't set its category.`);
  };
}
