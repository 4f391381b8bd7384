import { modelByDspId } from "../../core/catalogue";
import type { DurudTonePayload, LibraryStatus } from "../../core/types";

/**
 * Library tones saved from elsewhere carry an empty source meta id, so a
 * proposed tone whose meta id is blank is never taken for a saved or playing one.
 */
const knownMetaId = (payload: DurudTonePayload): string | null => (payload.meta.id.trim() === "" ? null : payload.meta.id);

export function isSaved(payload: DurudTonePayload, library: LibraryStatus | undefined): boolean {
  const id = knownMetaId(payload);
  if (id === null || !library) return false;
  return library.tones.some((tone) => tone.sourceMetaId === id || tone.payload.meta.id === id);
}

export function isNowPlaying(payload: DurudTonePayload, currentPayloadMetaId: string | null): boolean {
  const id = knownMetaId(payload);
  return id !== null && currentPayloadMetaId === id;
}

/** The display names of the tone's active effects in chain order; unknown effects are skipped. */
export const effectNames = (payload: DurudTonePayload): string[] =>
  payload.sigpath.filter((slot) => slot.active).flatMap((slot) => modelByDspId(slot.dspId)?.name ?? []);
