// The ToneVault import: one call to the core, its result as a toast, and the
// checklist's tick.
import { toast } from "sonner";
import { libraryApi } from "../../core/api";
import { checklist } from "../../core/onboarding";
import { createStore } from "../../core/store";
import { failureText } from "./libraryErrors";

export type ImportResult =
  | { kind: "imported"; vault: number; alreadyInLibrary: number; favorites: number }
  | { kind: "nothingInVault" }
  | { kind: "failed"; message: string };

export const NOTHING_IN_VAULT = "Nothing in ToneVault yet. Open ToneVault in the Durud app to sync your presets, then try again.";
export const IMPORT_FAILED = "Failed to import from ToneVault.";

export function importedPhrase(result: { vault: number; alreadyInLibrary: number; favorites: number }): string {
  const added = result.vault + result.favorites;
  const phrase = `Imported ${added} new tone${added === 1 ? "" : "s"}.`;
  return result.alreadyInLibrary > 0 ? `${phrase} ${result.alreadyInLibrary} already in Brindmoor.` : phrase;
}

export function importLabel(importing: boolean, signedIn: boolean): string {
  if (importing) return "Importing Library & Favorites...";
  return signedIn ? "Import Library & Favorites" : "Sign In to Import Library & Favorites";
}

/**
 * Whether an import runs. It outlives the view that started it, and every
 * place that starts one (the menu, the empty library, the welcome dialog, the
 * checklist) goes through `runImport`, so one runs at a time.
 */
export const importRun = createStore({ running: false });

export async function runImport(): Promise<void> {
  if (importRun.get().running) return;
  importRun.set({ running: true });
  try {
    await importAndTell();
  } finally {
    importRun.set({ running: false });
  }
}

async function importAndTell(): Promise<void> {
  let result: ImportResult;
  try {
    result = (await libraryApi.importFromToneVault()) as ImportResult;
  } catch (failure) {
    toast.error(failureText(failure, IMPORT_FAILED));
    return;
  }
  if (result.kind === "imported") {
    checklist.tick("tones");
    toast.success(importedPhrase(result));
  } else if (result.kind === "nothingInVault") {
    toast.error(NOTHING_IN_VAULT);
  } else {
    toast.error(IMPORT_FAILED);
  }
}
