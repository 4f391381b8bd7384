// The six social services a share link can be handed to, and their share-page addresses.

export interface ShareTarget {
  key: "x" | "facebook" | "reddit" | "bluesky" | "whatsapp" | "telegram";
  label: string;
  color: string;
  page: string;
  query: (link: string, message: string) => [string, string][];
}

export const shareTargets: readonly ShareTarget[] = [
  { key: "x", label: "X", color: "#000000", page: "https://x.com/intent/tweet", query: (link, message) => [["text", message], ["url", link]] },
  { key: "facebook", label: "Facebook", color: "#0866FF", page: "https://www.facebook.com/sharer/sharer.php", query: (link) => [["u", link]] },
  { key: "reddit", label: "Reddit", color: "#FF4500", page: "https://www.reddit.com/submit", query: (link, message) => [["url", link], ["title", message]] },
  { key: "bluesky", label: "Bluesky", color: "#1185FE", page: "https://bsky.app/intent/compose", query: (link, message) => [["text", `${message} ${link}`]] },
  { key: "whatsapp", label: "WhatsApp", color: "#25D366", page: "https://wa.me/", query: (link, message) => [["text", `${message} ${link}`]] },
  { key: "telegram", label: "Telegram", color: "#26A5E4", page: "https://t.me/share", query: (link, message) => [["text", message], ["url", link]] },
];

/** The pairs as a query, empty values left out; only A–Z a–z 0–9 - _ . ! ~ * ' ( ) stay unencoded. */
export function intentQuery(pairs: readonly [string, string][]): string {
  const kept = pairs.filter(([, value]) => value !== "").map(([key, value]) => `${key}=${encodeURIComponent(value)}`);
  return kept.length === 0 ? "" : `?${kept.join("&")}`;
}

export const shareIntentUrl = (target: ShareTarget, link: string, message: string): string =>
  target.page + intentQuery(target.query(link, message));

export const shareMessage = (name: string, toneCount: number): string =>
  `Check out the "${name}" tone${toneCount > 1 ? " collection" : ""} on Brindmoor`;
