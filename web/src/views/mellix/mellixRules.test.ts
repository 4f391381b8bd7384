import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DurudTonePayload, LibraryStatus, UserTone } from "../../core/types";
import { chatItems } from "./chatItems";
import type { ChatMessage } from "./chatTypes";
import { groupConversations, summaryTime } from "./conversationGroups";
import { isNowPlaying, isSaved } from "./proposedTone";

const payload = (id: string): DurudTonePayload => ({
  bpm: null,
  loudness: null,
  extraGain: null,
  sigpath: [],
  meta: { name: `Tone ${id}`, icon: "", description: "", version: "", id },
});

const response = (id: string, description = "", suggestions: string[] = []): ChatMessage => ({
  id,
  role: "assistant",
  content: { kind: "response", description, payload: payload(`meta-${id}`), suggestions },
});
const text = (id: string): ChatMessage => ({ id, role: "assistant", content: { kind: "text", text: id } });

describe("chat items", () => {
  it.each([
    { name: "three responses make one row of three", messages: [text("a"), response("r1"), response("r2"), response("r3")], shape: ["message:a", "toneRow:r3:3"] },
    { name: "one response without description or suggestions is a row of one", messages: [response("r1")], shape: ["toneRow:r1:1"] },
    { name: "one response with a description is a card", messages: [response("r1", "Warm")], shape: ["message:r1"] },
    { name: "one response with a suggestion is a card", messages: [response("r1", "", ["More gain"])], shape: ["message:r1"] },
    { name: "another message ends a run", messages: [response("r1"), text("t"), response("r2", "Bright"), response("r3")], shape: ["toneRow:r1:1", "message:t", "toneRow:r3:2"] },
  ])("$name", ({ messages, shape }) => {
    const items = chatItems(messages).map((item) => (item.kind === "toneRow" ? `toneRow:${item.id}:${item.payloads.length}` : `message:${item.id}`));
    expect(items).toEqual(shape);
  });
});

describe("conversation groups", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 11, 16, 0, 10));
  });
  afterEach(() => vi.useRealTimers());

  const summary = (id: number, updatedAt: string) => ({ id, title: `Chat ${id}`, createdAt: updatedAt, updatedAt });
  const local = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute).toISOString();

  it("groups by local calendar day, then by elapsed days", () => {
    const groups = groupConversations(
      [summary(1, local(15, 23, 30)), summary(2, local(14, 1, 10)), summary(3, local(16, 0, 5)), summary(4, local(1, 12)), summary(5, "garbage")],
      Date.now(),
    );
    expect(groups.map((group) => [group.label, group.conversations.map((c) => c.id)])).toEqual([
      ["Today", [3]],
      ["Yesterday", [1]],
      ["Last 7 Days", [2]],
      ["Last 30 Days", [4]],
      ["Older", [5]],
    ]);
  });

  it("orders equal times by the larger id first", () => {
    const [today] = groupConversations([summary(1, local(16, 0)), summary(7, local(16, 0)), summary(3, local(16, 0))], Date.now());
    expect(today.conversations.map((c) => c.id)).toEqual([7, 3, 1]);
  });

  it.each([
    { text: "2024-05-01 10:00:00", time: Date.UTC(2024, 4, 1, 10) },
    { text: "2024-05-01T10:00:00Z", time: Date.UTC(2024, 4, 1, 10) },
    { text: "2024-05-01T10:00:00+02:00", time: Date.UTC(2024, 4, 1, 8) },
    { text: "yesterday", time: 0 },
  ])("reads $text", ({ text: updatedAt, time }) => {
    expect(summaryTime(updatedAt)).toBe(time);
  });
});

describe("proposed tones", () => {
  const tone = (sourceMetaId: string, metaId: string) => ({ sourceMetaId, payload: payload(metaId) }) as UserTone;
  const library = (tones: UserTone[]) => ({ tones, categories: [], recents: [], sort: "lastUpdated", lastError: null, notice: null }) as LibraryStatus;

  it.each([
    { name: "a library tone from this tone", metaId: "m1", tones: [tone("m1", "x")], saved: true },
    { name: "a library tone with the same payload meta id", metaId: "m1", tones: [tone("", "m1")], saved: true },
    { name: "no such tone", metaId: "m1", tones: [tone("m2", "m3")], saved: false },
    { name: "an empty meta id beside tones saved elsewhere", metaId: "", tones: [tone("", "")], saved: false },
    { name: "a blank meta id", metaId: "  ", tones: [tone("  ", "  ")], saved: false },
  ])("counts as saved with $name: $saved", ({ metaId, tones, saved }) => {
    expect(isSaved(payload(metaId), library(tones))).toBe(saved);
  });

  it.each([
    { metaId: "m1", current: "m1", playing: true },
    { metaId: "m1", current: "m2", playing: false },
    { metaId: "", current: "", playing: false },
  ])("meta id '$metaId' against the board's '$current' plays: $playing", ({ metaId, current, playing }) => {
    expect(isNowPlaying(payload(metaId), current)).toBe(playing);
  });
});
