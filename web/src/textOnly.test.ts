import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

// Texts from outside (tone names, amp names, service texts) reach the page as text nodes only.
// Vitest runs in the front end's folder.
const sourceDir = join(process.cwd(), "src");

function sourceFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? sourceFiles(join(dir, entry.name)) : /\.tsx?$/.test(entry.name) ? [join(dir, entry.name)] : [],
  );
}

describe("page sources", () => {
  it("never set HTML from a string", () => {
    const marker = ["dangerously", "SetInnerHTML"].join("");
    const offenders = sourceFiles(sourceDir).filter((file) => readFileSync(file, "utf8").includes(marker));
    expect(offenders).toEqual([]);
  });
});
