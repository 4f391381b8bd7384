import type { DurudTonePayload, ToneRefDto } from "./types";

/** A number as its shortest decimal text that reads back the same ("1", "0.25"). */
const numberText = (value: number | null): string => String(value ?? 0);

/** The whole tone as text: per slot its state, model and parameters by index. */
export function toneSignature(payload: DurudTonePayload): string {
  return payload.sigpath
    .map((effect) => {
      const params = [...effect.params]
        .sort((a, b) => a.index - b.index)
        .map((param) => `${param.index}=${numberText(param.value)}`)
        .join(",");
      return `${effect.active ? "1" : "0"}:${effect.dspId}:${params}`;
    })
    .join("|");
}

/** The key by which the page recognises one tone wherever it is shown. */
export function toneIdentityKey(tone: ToneRefDto): string {
  if (tone.cloudToneId) return `cloud-${tone.cloudToneId}`;
  if (tone.userToneId != null) return `local-${tone.userToneId}`;
  const metaId = tone.payload.meta.id.trim();
  if (metaId) return `payload-${metaId}`;
  return `payload-${tone.name}-${toneSignature(tone.payload)}`;
}
