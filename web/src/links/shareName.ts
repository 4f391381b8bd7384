// A shared collection's name as the service sends it is outside input: it is
// cleaned the way a collection name is checked before it names a category.

const MAX_NAME_UNITS = 100;

// Control characters, zero-width characters and the marks and embeddings of bidirectional text.
const EXCLUDED = /[\u0000-\u001f\u007f\u200b-\u200f\u202a-\u202e\u2066-\u2069]/g;

/** The name without excluded characters, trimmed, at most 100 UTF-16 units without splitting a pair; may be empty. */
export function cleanShareName(name: string): string {
  let cleaned = name.replace(EXCLUDED, "").trim();
  if (cleaned.length > MAX_NAME_UNITS) {
    const cut = cleaned.slice(0, MAX_NAME_UNITS);
    const splitsPair = /[\ud800-\udbff]$/.test(cut);
    cleaned = (splitsPair ? cut.slice(0, -1) : cut).trimEnd();
  }
  return cleaned;
}
