import { describe, expect, it } from "vitest";
import { cleanShareName } from "./shareName";
import { addedMessage, shareIdOf } from "./sharedToneLinks";

describe("shared-tone links", () => {
  it.each([
    { link: "brindmoor://tone/AbC123", id: "AbC123" },
    { link: "brindmoor://tone/AbC123/", id: "AbC123" },
    { link: "brindmoor://tone/" + "a".repeat(40), id: "a".repeat(40) },
    { link: "brindmoor://tone/AbC123?x=1", id: null },
    { link: "brindmoor://tone/AbC123#top", id: null },
    { link: "brindmoor://tone/AbC123//", id: null },
    { link: "brindmoor://tone/AbC/123", id: null },
    { link: "brindmoor://tone/", id: null },
    { link: "BRINDMOOR://tone/AbC123", id: null },
    { link: "brindmoor://Tone/AbC123", id: null },
    { link: "brindmoor://tone/Ab-C", id: null },
    { link: " brindmoor://tone/AbC123", id: null },
  ])("$link has the share id $id", ({ link, id }) => {
    expect(shareIdOf(link)).toBe(id);
  });

  it.each([
    { name: "Riffs", count: 3, text: "Added 3 tones from “Riffs”" },
    { name: "Riffs", count: 1, text: "Added “Riffs” to your library" },
    { name: "", count: 3, text: "Added 3 tones" },
    { name: "", count: 1, text: "Added 1 tone" },
  ])("$count tones of “$name” read “$text”", ({ name, count, text }) => {
    expect(addedMessage(name, count)).toBe(text);
  });
});

describe("share names", () => {
  const letters = "x".repeat(200);
  it.each([
    { name: "bidirectional override and 200 letters", raw: `\u202e${letters}`, clean: "x".repeat(100) },
    { name: "controls and zero-width characters", raw: "\u0000Ri\u200bffs\u007f\u2066", clean: "Riffs" },
    { name: "blanks around", raw: "  Riffs  ", clean: "Riffs" },
    { name: "nothing but excluded characters", raw: "\u202e\u200b \t", clean: "" },
    { name: "a pair at the cut", raw: `${"x".repeat(99)}😀yz`, clean: "x".repeat(99) },
    { name: "a pair before the cut", raw: `${"x".repeat(98)}😀yz`, clean: `${"x".repeat(98)}😀` },
  ])("$name", ({ raw, clean }) => {
    expect(cleanShareName(raw)).toBe(clean);
  });
});
