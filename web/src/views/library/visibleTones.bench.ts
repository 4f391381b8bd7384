// Recomputing the visible tones of a 10,000-tone library against the baseline
// of one sort of the same names with a single collator; the target is at most 3×.
import { bench, describe } from "vitest";
import { libraryStatus, userTone } from "./testTones";
import { visibleTones } from "./visibleTones";

const words = ["Amber", "blue", "Crunch", "drive", "Écho", "fuzz", "Glass", "high", "Ivory", "jazz"];
const tones = Array.from({ length: 10_000 }, (_, index) =>
  userTone(`t${index}`, { name: `${words[(index * 7) % 10]} ${words[(index * 3) % 10]} tone ${(index * 7919) % 10_000}` }),
);
const status = libraryStatus({ tones, sort: "name" });
const names = tones.map((tone) => tone.name);
const collator = new Intl.Collator(undefined, { sensitivity: "base" });

describe("visible tones of 10,000 sorted by name", () => {
  bench("baseline: one sort of the names with a single collator", () => {
    [...names].sort(collator.compare);
  });

  bench("visible tones for a query that matches every tone", () => {
    visibleTones(status, "all", "tone", "forward");
  });
});
