import { describe, expect, it } from "vitest";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, pauseClock, type OpenPage } from "./fixture";

const auth = (isSignedIn: boolean) => ({
  phase: isSignedIn ? "signedIn" : "signedOut",
  isSignedIn,
  isRestoring: false,
  isSigningIn: false,
  accountEmail: isSignedIn ? "ada@example.com" : null,
  fullName: null,
  rememberedEmail: null,
  error: null,
});

const payload = (metaId: string, name = `Tone ${metaId}`) => ({
  bpm: null,
  loudness: null,
  extraGain: null,
  sigpath: [{ active: true, dspId: "Twin", params: [] }],
  meta: { name, icon: "", description: "", version: "", id: metaId },
});

type Message = { id: string; role: string; content: Record<string, unknown> };
const prompt = (id: string, text: string): Message => ({ id, role: "user", content: { kind: "prompt", text } });
const reply = (id: string, text: string): Message => ({ id, role: "assistant", content: { kind: "text", text } });
const options = (id: string, labels: string[]): Message => ({
  id,
  role: "assistant",
  content: { kind: "options", message: "Which style?", options: labels.map((label) => ({ label, nextPrompt: `Make it ${label}`, title: label })) },
});
const response = (id: string, metaId: string, description = "", suggestions: string[] = []): Message => ({
  id,
  role: "assistant",
  content: { kind: "response", description, payload: payload(metaId), suggestions },
});

const state = (messages: Message[], extra: Record<string, unknown> = {}) => ({
  messages,
  isGenerating: false,
  welcomeMessage: "What are we playing today?",
  serverConversationId: null,
  ...extra,
});

const summary = (id: number, title: string, updatedAt: string) => ({ id, title, createdAt: updatedAt, updatedAt });

async function openMellix(answers: Record<string, FakeAnswer> = {}, colorScheme: "light" | "dark" = "light", viewport?: { width: number; height: number }) {
  const app = await openPage({
    answers: {
      pg_status: { value: auth(true) },
      mellix_state: { value: state([]) },
      mellix_list_conversations: { value: [] },
      ...answers,
    },
    colorScheme,
    viewport,
  });
  await app.page.locator("[data-slot=sidebar-menu-button][data-view=mellix]").click();
  await app.page.locator("[data-view=mellix]").first().waitFor();
  return app;
}

const view = (app: OpenPage) => app.page.locator("section[data-view=mellix]");
const callCount = async (app: OpenPage, cmd: string) => (await app.calls(cmd)).length;

describe("conversation list", () => {
  it("groups by date against the time the list was loaded", async () => {
    const app = await openPage({ answers: { pg_status: { value: auth(true) }, mellix_state: { value: state([]) } } });
    await app.page.clock.setSystemTime(new Date(2026, 11, 16, 0, 10));
    const at = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute).toISOString();
    await app.page.evaluate(
      (list) => {
        window.__fakeBridge!.answers.mellix_list_conversations = { value: list };
      },
      [
        summary(1, "Late jam", at(15, 23, 30)),
        summary(2, "Two days", at(13, 1, 10)),
        summary(3, "Space date", "2024-05-01 10:00:00"),
        summary(4, "Unreadable", "someday"),
        summary(5, "Tie small", at(16, 0, 5)),
        summary(6, "Tie large", at(16, 0, 5)),
      ],
    );
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=mellix]").click();
    const groups = app.page.locator("[data-slot=conversation-group]");
    await groups.first().waitFor();
    const shown = await groups.evaluateAll((sections) =>
      sections.map((section) => [section.getAttribute("aria-label"), [...section.querySelectorAll("li")].map((row) => row.textContent)]),
    );
    expect(shown).toEqual([
      ["Today", ["Tie large", "Tie small"]],
      ["Yesterday", ["Late jam"]],
      ["Last 7 Days", ["Two days"]],
      ["Older", ["Space date", "Unreadable"]],
    ]);
  });

  it("a list that cannot be loaded says so, not that there are no chats, and Retry loads it", async () => {
    const app = await openMellix({ mellix_list_conversations: { error: "The network is down." } });
    await pauseClock(app);
    const panel = app.page.locator("[data-slot=conversation-panel]");
    const failed = panel.locator("[data-slot=conversations-failed]");
    // The query cache retries 1, 2 and 4 s apart before it gives up.
    for (let second = 0; second < 10 && (await failed.count()) === 0; second++) await app.page.clock.runFor(1000);
    expect(await failed.count()).toBe(1);
    expect(await failed.innerText()).toBe("Couldn't load your chats.\n\nRetry");
    expect(await panel.innerText()).not.toContain("No Chats");
    await app.page.evaluate((list) => {
      window.__fakeBridge!.answers.mellix_list_conversations = { value: list };
    }, [summary(4, "Saved jam", "2026-12-15T10:00:00Z")]);
    await app.page.clock.resume();
    await failed.getByRole("button", { name: "Retry" }).click();
    await panel.locator("[data-slot=conversation-row]", { hasText: "Saved jam" }).waitFor();
    expect(await failed.count()).toBe(0);
  });

  it("a list that cannot be loaded is announced, and a keyboard Retry that loads it leaves the focus in the panel", async () => {
    const app = await openMellix({ mellix_list_conversations: { error: "The network is down." } });
    await pauseClock(app);
    const panel = app.page.locator("[data-slot=conversation-panel]");
    const failed = panel.locator("[data-slot=conversations-failed]");
    for (let second = 0; second < 10 && (await failed.count()) === 0; second++) await app.page.clock.runFor(1000);
    expect(await failed.getByRole("alert").allTextContents()).toEqual(["Couldn't load your chats."]);
    await app.page.evaluate((list) => {
      window.__fakeBridge!.answers.mellix_list_conversations = { value: list };
    }, [summary(4, "Saved jam", "2026-12-15T10:00:00Z")]);
    await app.page.clock.resume();
    await failed.getByRole("button", { name: "Retry" }).focus();
    await app.page.keyboard.press("Enter");
    await panel.locator("[data-slot=conversation-row]", { hasText: "Saved jam" }).waitFor();
    // The panel's first row, or "New Chat".
    const focusedInPanel = () => panel.evaluate((element) => (element.contains(document.activeElement) ? document.activeElement?.textContent : "elsewhere"));
    await expect.poll(focusedInPanel).toMatch(/^(New Chat|Saved jam)$/);
    await app.page.clock.runFor(1000);
    expect(await focusedInPanel()).toMatch(/^(New Chat|Saved jam)$/);
  });

  it("renames with the title trimmed, at once in the list", async () => {
    const app = await openMellix({
      mellix_list_conversations: { value: [summary(4, "Old title", "2026-12-15T10:00:00Z")] },
      mellix_rename_conversation: { hold: true },
    });
    await app.page.getByRole("button", { name: "Chat actions" }).click({ force: true });
    await app.page.getByRole("menuitem", { name: "Rename" }).click();
    const title = app.page.getByRole("textbox", { name: "Title" });
    await title.fill("   ");
    expect(await app.page.getByRole("button", { name: "Save" }).isDisabled()).toBe(true);
    await title.fill("  Riffs  ");
    await title.press("Enter");
    // Shown before the core answers.
    await view(app).locator("[data-slot=conversation-row]", { hasText: "Riffs" }).waitFor();
    expect((await app.calls("mellix_rename_conversation")).map((call) => call.args)).toEqual([{ id: 4, title: "Riffs" }]);
    // A failed rename puts the core's list back.
    await app.release("mellix_rename_conversation", { error: "Conversation not found." });
    await view(app).locator("[data-slot=conversation-row]", { hasText: "Old title" }).waitFor();
  });

  it("deletes after confirmation, leaving the list at once", async () => {
    const app = await openMellix({
      mellix_list_conversations: { value: [summary(4, "Doomed", "2026-12-15T10:00:00Z")] },
      mellix_delete_conversation: { hold: true },
    });
    await app.page.getByRole("button", { name: "Chat actions" }).click({ force: true });
    await app.page.getByRole("menuitem", { name: "Delete" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete this conversation?" }).getByRole("button", { name: "Delete" }).click();
    await view(app).getByText("No Chats").waitFor();
    expect((await app.calls("mellix_delete_conversation")).map((call) => call.args)).toEqual([{ id: 4 }]);
  });

  it("a failed duplicate shows the core's text", async () => {
    const app = await openMellix({
      mellix_list_conversations: { value: [summary(4, "Source", "2026-12-15T10:00:00Z")] },
      mellix_duplicate_conversation: { error: "Session expired. Please restart the app." },
    });
    await app.page.getByRole("button", { name: "Chat actions" }).click({ force: true });
    await app.page.getByRole("menuitem", { name: "Duplicate" }).click();
    await app.page.getByText("Session expired. Please restart the app.").waitFor();
    expect((await app.calls("mellix_duplicate_conversation")).map((call) => call.args)).toEqual([{ id: 4, title: "Source" }]);
  });

  it("opening the open conversation sends nothing; another one is opened", async () => {
    const app = await openMellix({
      mellix_state: { value: state([reply("m1", "Hi")], { serverConversationId: 4 }) },
      mellix_list_conversations: { value: [summary(4, "Open one", "2026-12-15T10:00:00Z"), summary(5, "Other", "2026-12-14T10:00:00Z")] },
    });
    await view(app).getByRole("button", { name: "Open one" }).click();
    await view(app).getByRole("button", { name: "Other" }).click();
    await expect.poll(() => callCount(app, "mellix_open_conversation")).toBe(1);
    expect((await app.calls("mellix_open_conversation"))[0].args).toEqual({ id: 5 });
  });

  it("refetches the list once for a newly saved conversation", async () => {
    const app = await openMellix();
    await expect.poll(() => callCount(app, "mellix_list_conversations")).toBe(1);
    await app.emit("mellix:state", state([reply("m1", "Hi")], { serverConversationId: 9 }));
    await expect.poll(() => callCount(app, "mellix_list_conversations")).toBe(2);
    await app.emit("mellix:state", state([reply("m1", "Hi"), reply("m2", "Again")], { serverConversationId: 9 }));
    await view(app).getByText("Again").waitFor();
    expect(await callCount(app, "mellix_list_conversations")).toBe(2);
  });

  it("of a thousand conversations draws only the rows on screen; Tab and scrolling reach the others", async () => {
    const list = Array.from({ length: 1000 }, (_, n) => summary(n + 1, `Jam ${n + 1}`, "2024-05-01 10:00:00"));
    const app = await openMellix({ mellix_list_conversations: { value: list } }, "light", { width: 800, height: 560 });
    const panel = app.page.locator("[data-slot=conversation-panel]");
    const rows = panel.locator("[data-slot=conversation-row]");
    await rows.first().waitFor();
    const drawnAtFirst = await rows.count();
    expect(drawnAtFirst).toBeLessThan(40);
    expect([await rows.first().getAttribute("aria-posinset"), await rows.first().getAttribute("aria-setsize")]).toEqual(["1", "1000"]);

    // Focused, the last row drawn comes into view with the rows after it; Tab goes on to the next,
    // past its own actions button.
    const focusedPlace = () => app.page.evaluate(() => document.activeElement?.closest("li")?.getAttribute("aria-posinset"));
    await rows.last().getByRole("button", { name: "Chat actions" }).focus();
    await panel.locator(`li[aria-posinset="${drawnAtFirst + 1}"]`).waitFor();
    await app.page.keyboard.press("Tab");
    await expect.poll(focusedPlace).toBe(String(drawnAtFirst + 1));
    expect(await rows.count()).toBeLessThan(40);

    await rows.first().evaluate((row) => {
      const scroller = row.closest(".overflow-y-auto")!;
      scroller.scrollTop = scroller.scrollHeight;
    });
    await panel.getByRole("button", { name: "Jam 1", exact: true }).click();
    await expect.poll(() => app.calls("mellix_open_conversation")).toEqual([{ cmd: "mellix_open_conversation", args: { id: 1 } }]);
  });

  it("leaving the view sends mellix_flush", async () => {
    const app = await openMellix();
    await view(app).getByText("What are we playing today?").waitFor();
    const before = await callCount(app, "mellix_flush");
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
    await expect.poll(() => callCount(app, "mellix_flush")).toBe(before + 1);
  });
});

describe("search", () => {
  it.each(["light", "dark"] as const)("Ctrl+K opens the search, which finds titles without regard to case (%s)", async (scheme) => {
    const app = await openMellix({ mellix_list_conversations: { value: [summary(1, "blues riffs", "2026-12-15T10:00:00Z"), summary(2, "Metal", "2026-12-14T10:00:00Z")] } }, scheme);
    await view(app).locator("[data-slot=conversation-row]").first().waitFor();
    await app.page.keyboard.press("Control+k");
    const search = app.page.getByRole("dialog", { name: "Search chats" });
    await search.getByRole("textbox").fill("  BLUES ");
    await expect.poll(() => search.getByRole("option").allTextContents()).toEqual(["blues riffs"]);
    await app.screenshot(`mellix-search-${scheme}`);
    await search.getByRole("textbox").fill("jazz");
    await search.getByText("No Results for “jazz”").waitFor();
  });

  it.each([
    { name: "signed out", signedIn: false, view: "mellix" },
    { name: "in another view", signedIn: true, view: "library" },
  ])("Ctrl+K does nothing $name", async ({ signedIn, view: current }) => {
    const app = await openMellix({ pg_status: { value: auth(signedIn) } });
    if (!signedIn) await app.page.getByText("Sign In to Use Mellix").waitFor();
    await app.page.locator(`[data-slot=sidebar-menu-button][data-view=${current}]`).click();
    await app.page.keyboard.press("Control+k");
    await app.page.clock.runFor(500);
    expect(await app.page.getByRole("dialog", { name: "Search chats" }).count()).toBe(0);
  });
});

describe("chat", () => {
  it.each(["light", "dark"] as const)("an empty chat shows the greeting and the examples (%s)", async (scheme) => {
    const app = await openMellix({}, scheme);
    await view(app).getByText("What are we playing today?").waitFor();
    await view(app).getByRole("button", { name: "Vintage fuzz + UniVibe" }).waitFor();
    await app.screenshot(`mellix-empty-${scheme}`);
  });

  it.each(["light", "dark"] as const)("three responses make one row of three cards; a described one makes a card (%s)", async (scheme) => {
    const app = await openMellix(
      {
        mellix_state: {
          value: state([
            prompt("p1", "Three please"),
            response("r1", "m1"),
            response("r2", "m2"),
            response("r3", "m3"),
            prompt("p2", "One with words"),
            response("r4", "m4", "A warm clean tone.", ["More gain"]),
          ]),
        },
      },
      scheme,
    );
    await view(app).getByText("A warm clean tone.").waitFor();
    expect(await view(app).locator("[data-slot=tone-row]").count()).toBe(1);
    expect(await view(app).locator("[data-slot=tone-row] [data-slot=tone-card]").count()).toBe(3);
    expect(await view(app).locator("[data-slot=response-card]").count()).toBe(1);
    await view(app).getByText("Connect to a Durud amp first").waitFor();
    expect(await view(app).getByRole("button", { name: "Send to Amp" }).isDisabled()).toBe(true);
    await app.screenshot(`mellix-chat-${scheme}`);
  });

  it("a single response without description or suggestions is a row of one", async () => {
    const app = await openMellix({ mellix_state: { value: state([prompt("p1", "One"), response("r1", "m1")]) } });
    await view(app).locator("[data-slot=tone-card]").waitFor();
    expect(await view(app).locator("[data-slot=tone-row] [data-slot=tone-card]").count()).toBe(1);
    expect(await view(app).locator("[data-slot=response-card]").count()).toBe(0);
  });

  it("option chips show only under the last message", async () => {
    const app = await openMellix({ mellix_state: { value: state([options("o1", ["Blues"])]) } });
    await view(app).getByRole("button", { name: "Blues" }).waitFor();
    await app.emit("mellix:state", state([options("o1", ["Blues"]), reply("t1", "Noted")]));
    await view(app).getByText("Noted").waitFor();
    expect(await view(app).getByRole("button", { name: "Blues" }).count()).toBe(0);
  });

  it("an option chip sends its next prompt", async () => {
    const app = await openMellix({ mellix_state: { value: state([options("o1", ["Blues", "Metal"])]) } });
    await view(app).getByRole("button", { name: "Metal" }).click();
    await expect.poll(async () => (await app.calls("mellix_submit")).map((call) => call.args.prompt)).toEqual(["Make it Metal"]);
  });

  it("a suggestion clicked over typed text sends the suggestion and empties the box", async () => {
    const app = await openMellix({ mellix_state: { value: state([response("r1", "m1", "Warm.", ["Add delay"])]) } });
    const box = view(app).getByRole("textbox", { name: "Prompt" });
    await box.fill("half-typed idea");
    await view(app).getByRole("button", { name: "Add delay" }).click();
    await expect.poll(() => box.inputValue()).toBe("");
    const [call] = await app.calls("mellix_submit");
    expect(call.args).toMatchObject({ prompt: "Add delay", ampPayload: null, deviceName: null });
  });

  it("sends the prompt as typed and does nothing for a blank one", async () => {
    const app = await openMellix();
    const box = view(app).getByRole("textbox", { name: "Prompt" });
    await box.fill("   ");
    expect(await view(app).getByRole("button", { name: "Send" }).isDisabled()).toBe(true);
    await box.fill(" Crunchy rhythm ");
    await box.press("Enter");
    await expect.poll(async () => (await app.calls("mellix_submit")).map((call) => call.args.prompt)).toEqual([" Crunchy rhythm "]);
  });

  it("the generating phrase changes once, 2 s into a turn", async () => {
    const app = await openMellix({ mellix_state: { value: state([prompt("p1", "Go")]) } });
    await view(app).getByText("Go").waitFor();
    await pauseClock(app);
    await app.emit("mellix:state", state([prompt("p1", "Go")], { isGenerating: true }));
    const phrase = view(app).locator("[data-slot=generating-phrase]");
    await phrase.waitFor();
    const listening = await phrase.textContent();
    await app.page.clock.runFor(1900);
    expect(await phrase.textContent()).toBe(listening);
    await app.page.clock.runFor(200);
    const generating = await phrase.textContent();
    expect(generating).not.toBe(listening);
    await app.page.clock.runFor(10_000);
    expect(await phrase.textContent()).toBe(generating);
  });

  it("a proposed tone with an empty meta id keeps Save beside tones saved elsewhere", async () => {
    const savedElsewhere = { id: "t1", name: "Mine", createdAt: 0, updatedAt: 0, payload: payload(""), ampCategory: "clean", isFavorited: false, sourceMetaId: "", cloudId: null, cloudUpdatedAt: null, categoryId: null };
    const app = await openMellix({
      library_status: { value: { tones: [savedElsewhere], categories: [], recents: [], sort: "lastUpdated", lastError: null } },
      mellix_state: { value: state([response("r1", "", "No id here.")]) },
    });
    const save = view(app).getByRole("button", { name: "Save", exact: true });
    await save.waitFor();
    expect(await save.isDisabled()).toBe(false);
    expect(await view(app).getByRole("button", { name: "Saved to My Tones" }).count()).toBe(0);
  });

  it("Save is busy while its save runs, so a double click saves once", async () => {
    const app = await openMellix({ mellix_state: { value: state([response("r1", "m1", "One tone.")]) }, library_save_tone: { hold: true } });
    const save = view(app).getByRole("button", { name: "Save", exact: true });
    await save.dblclick();
    expect(await callCount(app, "library_save_tone")).toBe(1);
    expect(await save.getAttribute("aria-busy")).toBe("true");
    expect(await save.isDisabled()).toBe(true);
    await app.release("library_save_tone", { error: "The disk is full." });
    await expect.poll(() => save.isDisabled()).toBe(false);
    expect(await callCount(app, "library_save_tone")).toBe(1);
  });

  it.each([
    { name: "Save", click: (app: OpenPage) => view(app).getByRole("button", { name: "Save", exact: true }).click() },
    {
      name: "a category of Save to category",
      click: async (app: OpenPage) => {
        await view(app).getByRole("button", { name: "Save to category" }).click();
        await app.page.getByRole("menuitem", { name: "Blues" }).click();
      },
    },
  ])("$name counts as saved from the save's answer, before the library status shows the tone", async ({ click }) => {
    const blues = { id: "c1", name: "Blues", iconName: "music.note", colorKey: "blue" };
    const empty = { tones: [], categories: [blues], recents: [], sort: "lastUpdated", lastError: null };
    const savedTone = { id: "t1", name: "Tone m1", createdAt: 0, updatedAt: 0, payload: payload("m1"), ampCategory: "clean", isFavorited: false, sourceMetaId: "m1", cloudId: null, cloudUpdatedAt: null, categoryId: null };
    const app = await openMellix({
      library_status: { value: empty },
      mellix_state: { value: state([response("r1", "m1", "One tone.")]) },
      library_save_tone: { value: savedTone },
      library_assign_category: { value: null },
    });
    await click(app);
    const save = view(app).locator("[data-slot=save-control] button").first();
    // Answered: the call was made and the control is no longer busy.
    await expect.poll(async () => [await callCount(app, "library_save_tone"), await save.getAttribute("aria-busy")]).toEqual([1, "false"]);
    expect([await save.getAttribute("aria-label"), await save.isDisabled()]).toEqual(["Saved to My Tones", true]);
    expect(await view(app).getByRole("button", { name: "Save to category" }).isDisabled()).toBe(true);
    await app.emit("library:status", { ...empty, tones: [savedTone] });
    expect([await save.getAttribute("aria-label"), await save.isDisabled()]).toEqual(["Saved to My Tones", true]);
  });

  it.each([
    { name: "once saved", answeredFirst: true },
    { name: "while it saves", answeredFirst: false },
  ])("a card's Save stays off $name when another response joins its row", async ({ answeredFirst }) => {
    const savedTone = { id: "t1", name: "Tone m1", createdAt: 0, updatedAt: 0, payload: payload("m1"), ampCategory: "clean", isFavorited: false, sourceMetaId: "m1", cloudId: null, cloudUpdatedAt: null, categoryId: null };
    const app = await openMellix({ mellix_state: { value: state([prompt("p1", "Two please"), response("r1", "m1")]) }, library_save_tone: { hold: true } });
    const firstSave = () => view(app).locator("[data-slot=tone-row] [data-slot=tone-card]").first().locator("[data-slot=save-control] button").first();
    await firstSave().click();
    await expect.poll(() => callCount(app, "library_save_tone")).toBe(1);
    if (answeredFirst) {
      await app.release("library_save_tone", { value: savedTone });
      await expect.poll(() => firstSave().getAttribute("aria-label")).toBe("Saved to My Tones");
    }
    // The row is the run's, named by its last message: a second response draws it anew.
    await app.emit("mellix:state", state([prompt("p1", "Two please"), response("r1", "m1"), response("r2", "m2")]));
    await expect.poll(() => view(app).locator("[data-slot=tone-row] [data-slot=tone-card]").count()).toBe(2);
    expect(await firstSave().isDisabled()).toBe(true);
    if (!answeredFirst) await app.release("library_save_tone", { value: savedTone });
    await expect.poll(() => firstSave().getAttribute("aria-label")).toBe("Saved to My Tones");
    expect([await firstSave().isDisabled(), await callCount(app, "library_save_tone")]).toEqual([true, 1]);
  });

  it("a saved proposed tone reads Saved to My Tones", async () => {
    const saved = { id: "t1", name: "Mine", createdAt: 0, updatedAt: 0, payload: payload("x"), ampCategory: "clean", isFavorited: false, sourceMetaId: "m1", cloudId: null, cloudUpdatedAt: null, categoryId: null };
    const app = await openMellix({
      library_status: { value: { tones: [saved], categories: [], recents: [], sort: "lastUpdated", lastError: null } },
      mellix_state: { value: state([response("r1", "m1", "Saved one.")]) },
    });
    await expect.poll(() => view(app).getByRole("button", { name: "Saved to My Tones" }).isDisabled()).toBe(true);
  });
});

describe("accounts", () => {
  it("the next account sees a new chat and its own list, never the first account's", async () => {
    const app = await openMellix({
      mellix_state: { value: state([prompt("p1", "Ada asks"), reply("m1", "Ada hears")], { serverConversationId: 4 }) },
      mellix_list_conversations: { value: [summary(4, "Ada's chat", "2026-12-15T10:00:00Z")] },
    });
    await view(app).getByText("Ada hears").waitFor();
    await view(app).locator("[data-slot=conversation-row]", { hasText: "Ada's chat" }).waitFor();
    await app.emit("pg:auth", auth(false));
    await app.page.getByText("Sign In to Use Mellix").waitFor();
    await app.page.evaluate(() => {
      window.__fakeBridge!.answers.mellix_state = { hold: true };
      window.__fakeBridge!.answers.mellix_list_conversations = { hold: true };
    });
    const statesAsked = await callCount(app, "mellix_state");
    await app.emit("pg:auth", { ...auth(true), accountEmail: "bob@example.com" });
    await expect.poll(() => callCount(app, "mellix_list_conversations")).toBe(2);
    await expect.poll(() => callCount(app, "mellix_state")).toBeGreaterThan(statesAsked);
    // While Bob's chat and list are on their way, nothing of Ada's is shown.
    expect(await view(app).getByText(/Ada/).count()).toBe(0);
    await app.release("mellix_state", { value: state([]) });
    await app.release("mellix_list_conversations", { value: [summary(7, "Bob's chat", "2026-12-15T11:00:00Z")] });
    await view(app).locator("[data-slot=conversation-row]", { hasText: "Bob's chat" }).waitFor();
    expect(await view(app).getByText(/Ada/).count()).toBe(0);
  });
});
