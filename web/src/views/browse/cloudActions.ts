// What a ToneHarbor card does with its entry: play it, save it (as a
// favourite or into a category) and fetch it for sharing.
import { toast } from "sonner";
import { accountApi, libraryApi } from "../../core/api";
import { playTone } from "../../core/playTone";
import { connectionStore } from "../../core/connectionStore";
import { showConnectPrompt } from "../../core/connectPrompt";
import type { DurudTonePayload, ToneCategory, ToneHarborEntry, UserTone } from "../../core/types";
import { showBrowseError } from "./browseToasts";

const NO_DATA = (purpose: string) => `This tone has no data to ${purpose}.`;

async function payloadOf(entry: ToneHarborEntry, purpose: string): Promise<DurudTonePayload | null> {
  const payload = await accountApi.tonePayload(entry.id);
  if (payload === null) showBrowseError(NO_DATA(purpose), NO_DATA(purpose));
  return payload;
}

/** The library's tone of this entry, saving the entry first when the library lacks it. */
async function ensureSaved(entry: ToneHarborEntry, saved: UserTone | undefined): Promise<UserTone | null> {
  if (saved) return saved;
  const payload = await payloadOf(entry, "save");
  if (payload === null) return null;
  return libraryApi.saveCloudTone(entry.name, payload, entry.id, entry.category, false);
}

export async function favoriteEntry(entry: ToneHarborEntry, saved: UserTone | undefined): Promise<void> {
  try {
    if (saved) {
      await libraryApi.setFavorited([saved.id], !saved.isFavorited);
      return;
    }
    const payload = await payloadOf(entry, "save");
    if (payload === null) return;
    await libraryApi.saveCloudTone(entry.name, payload, entry.id, entry.category, true);
    toast.success("Saved to your library");
  } catch (failure) {
    showBrowseError(failure, "Could not favorite this tone.");
  }
}

export async function saveToCategory(entry: ToneHarborEntry, saved: UserTone | undefined, category: ToneCategory, known: readonly ToneCategory[]): Promise<void> {
  try {
    const tone = await ensureSaved(entry, saved);
    if (tone === null) return;
    await libraryApi.assignCategory([tone.id], category.id);
    const listed = known.find((candidate) => candidate.id === category.id);
    toast.success(listed ? `Saved to ${listed.name}` : "Saved to your library");
  } catch (failure) {
    showBrowseError(failure, "Could not save this tone.");
  }
}

/** Plays the entry on the amp; without an amp only the connect prompt shows. */
export async function playEntry(entry: ToneHarborEntry): Promise<void> {
  if (connectionStore.get().phase !== "connected") {
    showConnectPrompt();
    return;
  }
  try {
    const payload = await payloadOf(entry, "send");
    if (payload !== null) playTone({ name: entry.name, payload, cloudToneId: entry.id });
  } catch (failure) {
    showBrowseError(failure, "Could not load this tone.");
  }
}

/** The entry as a one-tone share request, or null when it cannot be shared. */
export async function shareableEntry(entry: ToneHarborEntry) {
  try {
    const payload = await payloadOf(entry, "share");
    return payload === null ? null : { name: entry.name, tones: [{ name: entry.name, payload }] };
  } catch (failure) {
    showBrowseError(failure, "Could not load this tone.");
    return null;
  }
}
