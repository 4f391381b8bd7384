import { describe, expect, it } from "vitest";
import { saveFailureText } from "./saveTone";

describe("save failure text", () => {
  it.each([
    { error: "Could not write the library file.", text: "Could not write the library file." },
    { error: new TypeError("x is undefined"), text: "Could not save this tone." },
    { error: undefined, text: "Could not save this tone." },
  ])("$error reads $text", ({ error, text }) => {
    expect(saveFailureText(error)).toBe(text);
  });
});
