import { describe, expect, it } from "vitest";
import { newShareId, validShareName } from "./shareRules";
import { intentQuery, shareIntentUrl, shareMessage, shareTargets } from "./shareTargets";

/** A random source that hands out the given bytes in order, then zeros. */
function scripted(bytes: number[]) {
  const queue = [...bytes];
  return (out: Uint8Array) => {
    for (let index = 0; index < out.length; index += 1) out[index] = queue.shift() ?? 0;
  };
}

describe("newShareId", () => {
  it("keeps bytes under 248 as their character modulo 62 and skips the others", () => {
    expect(newShareId(scripted([250, 7, 255, 70, ...Array(22).fill(0)]))).toBe("78" + "0".repeat(10));
  });

  it("draws again until twelve characters are collected", () => {
    const id = newShareId(scripted([...Array(24).fill(255), 61, ...Array(23).fill(10)]));
    expect(id).toBe("z" + "A".repeat(11));
  });

  it("uses the page's random source by default", () => {
    const ids = new Set(Array.from({ length: 20 }, () => newShareId()));
    expect(ids.size).toBe(20);
    for (const id of ids) expect(id).toMatch(/^[0-9A-Za-z]{12}$/);
  });
});

describe("validShareName", () => {
  it.each([
    { name: "100 characters", text: "a".repeat(100), valid: "a".repeat(100) },
    { name: "101 characters", text: "a".repeat(101), valid: null },
    { name: "blanks around", text: "  Warm Clean  ", valid: "Warm Clean" },
    { name: "blanks only", text: "   ", valid: null },
    { name: "empty", text: "", valid: null },
    { name: "a zero-width space", text: "Warm\u200bClean", valid: null },
    { name: "a right-to-left embedding", text: "Warm\u202bClean", valid: null },
    { name: "a bell", text: "Warm\u0007", valid: null },
    { name: "a delete character", text: "Warm\u007f", valid: null },
    { name: "an isolate", text: "Warm\u2067", valid: null },
  ])("$name", ({ text, valid }) => {
    expect(validShareName(text)).toBe(valid);
  });
});

describe("intent addresses", () => {
  const target = (key: string) => shareTargets.find((candidate) => candidate.key === key)!;
  const link = "https://brindmoor.com/tones/Ab12";
  const message = shareMessage("Warm Clean", 1);

  it.each([
    { pairs: [["a", "x y"]], query: "?a=x%20y" },
    { pairs: [["a", "!'()*-_.~"]], query: "?a=!'()*-_.~" },
    { pairs: [["a", ""], ["b", "1"]], query: "?b=1" },
    { pairs: [["a", ""]], query: "" },
    { pairs: [["a", "é&="]], query: "?a=%C3%A9%26%3D" },
  ] as { pairs: [string, string][]; query: string }[])("$pairs → $query", ({ pairs, query }) => {
    expect(intentQuery(pairs)).toBe(query);
  });

  it("X gets the message and the link", () => {
    expect(shareIntentUrl(target("x"), link, message)).toBe(
      "https://x.com/intent/tweet?text=Check%20out%20the%20%22Warm%20Clean%22%20tone%20on%20Brindmoor&url=https%3A%2F%2Fbrindmoor.com%2Ftones%2FAb12",
    );
  });

  it("Facebook gets only the link", () => {
    expect(shareIntentUrl(target("facebook"), link, message)).toBe(
      "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fbrindmoor.com%2Ftones%2FAb12",
    );
  });

  it.each(["bluesky", "whatsapp"])("%s gets the message and the link in one text", (key) => {
    expect(shareIntentUrl(target(key), "L", "M")).toMatch(/\?text=M%20L$/);
  });

  it.each([
    { count: 1, text: 'Check out the "Warm" tone on Brindmoor' },
    { count: 2, text: 'Check out the "Warm" tone collection on Brindmoor' },
  ])("the message for $count tones", ({ count, text }) => {
    expect(shareMessage("Warm", count)).toBe(text);
  });
});
