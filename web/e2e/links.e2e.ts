import { describe, expect, it } from "vitest";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, type OpenPage } from "./fixture";

const payload = (id: string) => ({ bpm: null, loudness: null, extraGain: null, sigpath: [], meta: { name: id, icon: "", description: "", version: "", id } });
const collection = (name: string, count: number) => ({
  name,
  tones: Array.from({ length: count }, (_, index) => ({ name: `Tone ${index + 1}`, payload: payload(`meta-${index + 1}`) })),
});
const saved = (id: string) => ({ value: { id, name: id } });

const link = (id: string) => `brindmoor://tone/${id}`;

async function openWithLinks(links: string[], answers: Record<string, FakeAnswer> = {}) {
  return openPage({
    answers: {
      "plugin:deep-link|get_current": { value: links },
      fetch_shared_tone: { value: collection("Riffs", 1) },
      library_save_tone: saved("user-1"),
      library_create_category: { value: { id: "cat-1", name: "Riffs", iconName: "folder.fill", colorKey: "gray" } },
      ...answers,
    },
  });
}

const callCount = async (app: OpenPage, cmd: string) => (await app.calls(cmd)).length;
const waitForCalls = (app: OpenPage, cmd: string, count: number) => expect.poll(() => callCount(app, cmd)).toBe(count);
const fetchedIds = async (app: OpenPage) => (await app.calls("fetch_shared_tone")).map((call) => call.args.id);

/** Answers the held saves one at a time, each after its call arrived. */
async function answerSaves(app: OpenPage, answers: FakeAnswer[], before = 0) {
  for (const [index, answer] of answers.entries()) {
    await waitForCalls(app, "library_save_tone", before + index + 1);
    await app.release("library_save_tone", answer);
  }
}

describe("link pattern", () => {
  it("handles a trailing slash and ignores a query, a fragment and a capitalised scheme", async () => {
    const app = await openWithLinks([
      link("Query1") + "?x=1",
      link("Frag1") + "#top",
      "BRINDMOOR://tone/Caps1",
      link("Slash1") + "/",
    ]);
    await app.page.getByText("Added “Riffs” to your library").waitFor();
    expect(await fetchedIds(app)).toEqual(["Slash1"]);
  });

  it("handles a link once after it succeeded, also when it comes again while running", async () => {
    const app = await openWithLinks([link("Once1")]);
    await app.page.getByText("Added “Riffs” to your library").waitFor();
    await app.emit("deep-link:opened", [link("Once1"), link("Other1")]);
    await waitForCalls(app, "fetch_shared_tone", 2);
    expect(await fetchedIds(app)).toEqual(["Once1", "Other1"]);
  });

  it("shows the core's text when the share cannot be fetched, and fetches again on the next try", async () => {
    const app = await openWithLinks([link("Gone1")], { fetch_shared_tone: { error: "This shared tone no longer exists." } });
    await app.page.getByText("This shared tone no longer exists.").waitFor();
    await app.emit("deep-link:opened", [link("Gone1")]);
    await waitForCalls(app, "fetch_shared_tone", 2);
  });
});

describe("adding shared tones", () => {
  it("saves three tones in order and files them in a grey folder named after the share", async () => {
    const app = await openWithLinks([link("Three1")], { fetch_shared_tone: { value: collection("Riffs", 3) }, library_save_tone: { hold: true } });
    await answerSaves(app, [saved("user-1"), saved("user-2"), saved("user-3")]);
    await app.page.getByText("Added 3 tones from “Riffs”").waitFor();
    expect((await app.calls("library_save_tone")).map((call) => call.args)).toEqual([1, 2, 3].map((index) => ({
      name: `Tone ${index}`,
      payload: payload(`meta-${index}`),
      sourceMetaId: `meta-${index}`,
    })));
    expect((await app.calls("library_create_category")).map((call) => call.args)).toEqual([
      { name: "Riffs", iconName: "folder.fill", colorKey: "gray" },
    ]);
    expect((await app.calls("library_assign_category")).map((call) => call.args)).toEqual([
      { ids: ["user-1", "user-2", "user-3"], categoryId: "cat-1" },
    ]);
  });

  it("a retry after a failed save saves only the rest and files all three", async () => {
    const app = await openWithLinks([link("Retry1")], { fetch_shared_tone: { value: collection("Riffs", 3) }, library_save_tone: { hold: true } });
    await answerSaves(app, [saved("user-1"), { error: "The library could not be written." }]);
    await app.page.getByText("The library could not be written.").waitFor();
    expect(await callCount(app, "library_create_category")).toBe(0);

    await app.emit("deep-link:opened", [link("Retry1")]);
    await answerSaves(app, [saved("user-2"), saved("user-3")], 2);
    await app.page.getByText("Added 3 tones from “Riffs”").waitFor();
    expect((await app.calls("library_save_tone")).map((call) => call.args.name)).toEqual(["Tone 1", "Tone 2", "Tone 2", "Tone 3"]);
    expect((await app.calls("library_assign_category")).map((call) => call.args)).toEqual([
      { ids: ["user-1", "user-2", "user-3"], categoryId: "cat-1" },
    ]);
  });

  it.each([
    { name: "a bidirectional override and 200 letters", share: `\u202e${"n".repeat(200)}`, category: "n".repeat(100), toast: `Added 3 tones from “${"n".repeat(100)}”` },
    { name: "nothing but excluded characters", share: "\u202e\u200b", category: null, toast: "Added 3 tones" },
  ])("a share name with $name is cleaned before it names a category", async ({ share, category, toast }) => {
    const app = await openWithLinks([link("Name1")], { fetch_shared_tone: { value: collection(share, 3) } });
    await app.page.getByText(toast, { exact: true }).waitFor();
    const created = (await app.calls("library_create_category")).map((call) => call.args.name);
    expect(created).toEqual(category === null ? [] : [category]);
  });

  it("a single tone is added without a category, naming the share", async () => {
    const app = await openWithLinks([link("Solo1")], { fetch_shared_tone: { value: collection("Solo share", 1) } });
    await app.page.getByText("Added “Solo share” to your library").waitFor();
    expect(await callCount(app, "library_create_category")).toBe(0);
  });
});
