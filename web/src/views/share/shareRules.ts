// The share's id, its name check and its limits.

export const maxShareTones = 20;
export const maxShareNameLength = 100;
export const shareIdLength = 12;

const ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Bytes at or above this would favour the alphabet's first characters.
const UNBIASED_LIMIT = 256 - (256 % ALPHABET.length);
const DRAW = 24;

type RandomSource = (bytes: Uint8Array) => void;
const cryptoRandom: RandomSource = (bytes) => void crypto.getRandomValues(bytes);

/** A fresh share id from the page's cryptographic random source, without modulo bias. */
export function newShareId(random: RandomSource = cryptoRandom): string {
  let id = "";
  while (id.length < shareIdLength) {
    const bytes = new Uint8Array(DRAW);
    random(bytes);
    for (const byte of bytes) {
      if (id.length === shareIdLength) break;
      if (byte < UNBIASED_LIMIT) id += ALPHABET[byte % ALPHABET.length];
    }
  }
  return id;
}

// Control characters, zero-width characters and bidirectional marks and embeddings.
const EXCLUDED = /[\u0000-\u001f\u007f\u200b-\u200f\u202a-\u202e\u2066-\u2069]/;

/** The trimmed collection name when it may be used, else null. */
export function validShareName(text: string): string | null {
  const name = text.trim();
  if (name.length < 1 || name.length > maxShareNameLength || EXCLUDED.test(name)) return null;
  return name;
}

export const shareLimitMessage = `You can share up to ${maxShareTones} tones in one link.`;
