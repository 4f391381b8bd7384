import { describe, expect, it } from "vitest";
import { sameToneItem, type ToneItemProps } from "./ToneCard";
import { userTone } from "./testTones";
import type { ToneHandlers } from "./toneHandlers";

const rock = { id: "rock", name: "Rock", iconName: "guitars", colorKey: "red", createdAt: 0 };
const tone = userTone("a", { categoryId: "rock" });
const handlers = {} as ToneHandlers;
const before: ToneItemProps = { tone, look: { selected: false, playing: false, faded: false, category: rock }, categories: [rock], handlers };

describe("a tone's item is drawn again", () => {
  it.each([
    { change: "a new look with the same values", after: { look: { ...before.look } }, same: true },
    { change: "a new list of the same categories", after: { categories: [rock] }, same: true },
    { change: "its tone changed", after: { tone: { ...tone, name: "b" } }, same: false },
    { change: "its selection", after: { look: { ...before.look, selected: true } }, same: false },
    { change: "its playing", after: { look: { ...before.look, playing: true } }, same: false },
    { change: "its fading", after: { look: { ...before.look, faded: true } }, same: false },
    { change: "its category changed", after: { look: { ...before.look, category: { ...rock, name: "Hard Rock" } } }, same: false },
    { change: "another category", after: { categories: [rock, { ...rock, id: "jazz" }] }, same: false },
    { change: "other handlers", after: { handlers: {} as ToneHandlers }, same: false },
  ])("only when it changes: $change → same drawing $same", ({ after, same }) => {
    expect(sameToneItem(before, { ...before, ...after })).toBe(same);
  });
});
