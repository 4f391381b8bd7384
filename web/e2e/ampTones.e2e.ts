import { describe, expect, it } from "vitest";
import { argsOf, library, openBoard, tonePayload, userTone } from "./ampFixture";
import type { OpenPage } from "./fixture";

const header = (app: OpenPage) => app.page.locator("[data-slot=header-bar]");
const headerButton = (app: OpenPage, name: string) => header(app).getByRole("button", { name, exact: true });
const isDisabled = (app: OpenPage, name: string) => headerButton(app, name).isDisabled();
const turnGain = async (app: OpenPage) => {
  await app.page.getByRole("slider", { name: "Gain" }).focus();
  await app.page.keyboard.press("ArrowUp");
};
/** Toasts draw on animation frames, which run only with the page's clock. */
async function toast(app: OpenPage, text: string) {
  await app.page.clock.runFor(500);
  await app.page.locator("[data-sonner-toast]", { hasText: text }).waitFor();
}
const saved = (id: string, name: string, extra: Record<string, unknown> = {}) => ({ value: userTone(id, name, extra) });

describe("save and undo", () => {
  it("are off after a report and after a save, on after one knob change", async () => {
    const app = await openBoard(tonePayload("Warm"), { answers: { library_save_tone: saved("u1", "Warm") } });
    expect([await isDisabled(app, "Save"), await isDisabled(app, "Undo")]).toEqual([true, true]);
    await turnGain(app);
    await expect.poll(() => isDisabled(app, "Save")).toBe(false);
    expect(await isDisabled(app, "Undo")).toBe(false);
    await headerButton(app, "Save").click();
    await toast(app, "Saved “Warm” to your library.");
    expect([await isDisabled(app, "Save"), await isDisabled(app, "Undo")]).toEqual([true, true]);
    const [args] = await argsOf(app, "library_save_tone");
    expect(args).toMatchObject({ name: "Warm", sourceMetaId: "" });
    expect(await argsOf(app, "library_add_recent")).toMatchObject([{ tone: { name: "Warm", userToneId: "u1", cloudToneId: null } }]);
  });

  it("Undo sends the tone as it came from the amp", async () => {
    const app = await openBoard();
    await turnGain(app);
    await headerButton(app, "Undo").click();
    const [sent] = await argsOf(app, "durud_send_tone");
    expect(sent).toMatchObject({ name: "Warm" });
    expect((sent.payload as ReturnType<typeof tonePayload>).sigpath[3].params[0].value).toBe(0.5);
  });

  it("a blank name is saved as Saved Tone", async () => {
    const app = await openBoard(tonePayload("   "), { answers: { library_save_tone: saved("u1", "Saved Tone") } });
    expect(await header(app).getByRole("button", { name: "Current tone: Current Tone" }).count()).toBe(1);
    await turnGain(app);
    await headerButton(app, "Save").click();
    await toast(app, "Saved “Saved Tone” to your library.");
    expect((await argsOf(app, "library_save_tone")).map((args) => args.name)).toEqual(["Saved Tone"]);
  });

  it("a library tone deleted meanwhile is saved anew and the board takes the new id", async () => {
    const app = await openBoard(tonePayload("Warm"), {
      answers: { library_update_tone: { value: null }, library_save_tone: saved("u2", "Warm"), library_status: { value: library({ tones: [userTone("u1", "Warm")] }) } },
    });
    await app.page.getByRole("button", { name: "Expand tone shelf" }).first().click();
    await app.page.locator("[data-slot=shelf-card]").first().click();
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    await app.emit("durud:tone-reported", tonePayload("Warm"));
    await turnGain(app);
    await headerButton(app, "Save").click();
    await toast(app, "Saved “Warm” to your library.");
    expect((await argsOf(app, "library_update_tone")).map((args) => args.id)).toEqual(["u1"]);
    expect(await argsOf(app, "library_save_tone")).toHaveLength(1);
    await turnGain(app);
    await headerButton(app, "Save").click();
    await expect.poll(async () => (await argsOf(app, "library_update_tone")).map((args) => args.id)).toEqual(["u1", "u2"]);
  });

  it("a failed save shows the library's text and keeps Save available", async () => {
    const app = await openBoard(tonePayload("Warm"), { answers: { library_save_tone: { error: "Could not write the library file." } } });
    await turnGain(app);
    await headerButton(app, "Save").click();
    await toast(app, "Could not write the library file.");
    expect(await isDisabled(app, "Save")).toBe(false);
  });
});

describe("new tone", () => {
  const openCreate = async (app: OpenPage) => {
    await headerButton(app, "New Tone").click();
    return app.page.getByRole("dialog", { name: "Create a Tone" });
  };

  it.each([
    { search: "verb", groups: ["Crunch"], models: ["Lux Verb"], empty: false },
    { search: "  PLEX ", groups: ["Crunch"], models: ["Plexiglass"], empty: false },
    { search: "zzz", groups: [], models: [], empty: true },
  ])("searching $search lists $models", async ({ search, groups, models, empty }) => {
    const app = await openBoard();
    const dialog = await openCreate(app);
    await dialog.getByRole("textbox", { name: "Search amp models" }).fill(search);
    const shown = await dialog.locator("[data-slot=amp-group]").evaluateAll((all) =>
      all.map((group) => [group.getAttribute("aria-label"), [...group.querySelectorAll("button")].map((button) => button.textContent)]),
    );
    expect(shown).toEqual(groups.map((group) => [group, models]));
    expect(await dialog.getByText(`No amp models match “${search.trim()}”.`).count()).toBe(empty ? 1 : 0);
  });

  it("lists 33 amps in five groups", async () => {
    const app = await openBoard(undefined, { colorScheme: "dark" });
    const dialog = await openCreate(app);
    const counts = await dialog.locator("[data-slot=amp-group]").evaluateAll((all) => all.map((group) => group.querySelectorAll("button").length));
    expect(counts).toEqual([5, 11, 9, 4, 4]);
    await app.screenshot("amp-create-tone-dark");
  });

  it("picking an amp sends New Tone, shows the creation bar, and Discard sends the earlier tone back", async () => {
    const app = await openBoard(tonePayload("Warm", undefined, "m-warm"));
    const dialog = await openCreate(app);
    await app.screenshot("amp-create-tone-light");
    await dialog.getByRole("button", { name: "Silver 120" }).click();
    const [created] = await argsOf(app, "durud_send_tone");
    expect(created.name).toBe("New Tone");
    expect((created.payload as ReturnType<typeof tonePayload>).sigpath[3].dspId).toBe("RolandJC120");
    await app.page.locator("[data-slot=creation-bar]").waitFor();
    expect(await header(app).count()).toBe(0);
    expect(await app.page.getByRole("textbox", { name: "Tone name" }).inputValue()).toBe("");
    expect(await app.calls("library_add_recent")).toEqual([]);
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    await app.screenshot("amp-creation-bar-light");
    await app.page.getByRole("button", { name: "Discard" }).click();
    const back = (await argsOf(app, "durud_send_tone"))[1];
    expect(back.name).toBe("Warm");
    expect((back.payload as ReturnType<typeof tonePayload>).meta.id).toBe("m-warm");
    await header(app).waitFor();
  });

  it("the name field takes the focus once the new tone has reached the amp, so typing names it", async () => {
    const app = await openBoard(tonePayload("Warm"), { answers: { library_save_tone: { hold: true } } });
    const dialog = await openCreate(app);
    await dialog.getByRole("button", { name: "Plexiglass" }).click();
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    const name = app.page.getByRole("textbox", { name: "Tone name" });
    await expect.poll(() => name.evaluate((field) => field === document.activeElement)).toBe(true);
    await app.page.keyboard.type("Crunchy");
    await app.page.keyboard.press("Control+s");
    await expect.poll(() => argsOf(app, "library_save_tone")).toHaveLength(1);
    expect((await argsOf(app, "library_save_tone"))[0].name).toBe("Crunchy");
  });

  it("saves the creation with Ctrl+S once, with its category, and tells when the category failed", async () => {
    const app = await openBoard(tonePayload("Warm"), {
      colorScheme: "dark",
      answers: {
        library_save_tone: { hold: true },
        library_assign_category: { error: "No such category." },
        library_status: { value: library({ categories: [{ id: "c1", name: "Blues", iconName: "guitars", colorKey: "blue", createdAt: 1 }] }) },
      },
    });
    const dialog = await openCreate(app);
    await dialog.getByRole("button", { name: "Plexiglass" }).click();
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    const name = app.page.getByRole("textbox", { name: "Tone name" });
    await name.fill("   ");
    await name.press("Enter");
    await toast(app, "Give your tone a name before saving.");
    await name.fill("Crunchy");
    await app.page.getByRole("combobox", { name: "Tone category" }).click();
    await app.page.getByRole("option", { name: "Blues" }).click();
    await app.screenshot("amp-creation-bar-dark");
    await app.page.evaluate(() => {
      for (let press = 0; press < 2; press++) window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, cancelable: true }));
    });
    await expect.poll(() => argsOf(app, "library_save_tone")).toHaveLength(1);
    await app.release("library_save_tone", saved("u9", "Crunchy"));
    await toast(app, "Saved “Crunchy”, but couldn't set its category.");
    expect(await argsOf(app, "library_assign_category")).toEqual([{ ids: ["u9"], categoryId: "c1" }]);
    await header(app).waitFor();
    expect(await header(app).getByRole("button", { name: "Current tone: Crunchy" }).count()).toBe(1);
  });

  it("New Tone does nothing while a save runs", async () => {
    const app = await openBoard(tonePayload("Warm"), { answers: { library_save_tone: { hold: true } } });
    await turnGain(app);
    await headerButton(app, "Save").click();
    await expect.poll(() => isDisabled(app, "New Tone")).toBe(true);
    await headerButton(app, "New Tone").click({ force: true });
    expect(await app.page.getByRole("dialog").count()).toBe(0);
  });
});

describe("recent tones", () => {
  const recent = (name: string, metaId: string) => ({ name, payload: tonePayload(name, undefined, metaId), userToneId: null, cloudToneId: null });

  it("lists at most 12, checks the board's tone, plays a choice and disconnects", async () => {
    const recents = Array.from({ length: 14 }, (_, n) => recent(`Tone ${n + 1}`, `m${n + 1}`));
    const app = await openBoard(tonePayload("Tone 2", undefined, "m2"), { answers: { library_status: { value: library({ recents }) } } });
    await header(app).getByRole("button", { name: "Current tone: Tone 2" }).click();
    const entries = app.page.getByRole("menuitemcheckbox");
    await expect.poll(() => entries.count()).toBe(12);
    expect(await app.page.locator("[role=menuitemcheckbox][aria-checked=true]").innerText()).toBe("Tone 2");
    await entries.nth(4).click();
    expect((await argsOf(app, "durud_send_tone")).map((args) => args.name)).toEqual(["Tone 5"]);
    expect((await argsOf(app, "library_add_recent")).map((args) => (args.tone as { name: string }).name)).toEqual(["Tone 5"]);
    await app.emit("durud:tone-transfer", { state: "done", toneId: null, isUnlandedSend: false });
    await header(app).getByRole("button", { name: "Current tone: Tone 5" }).click();
    await app.page.getByRole("menuitem", { name: "Disconnect" }).click();
    expect(await app.calls("durud_disconnect")).toHaveLength(1);
  });

  it("with no recents says where they come from", async () => {
    const app = await openBoard();
    await header(app).getByRole("button", { name: "Current tone: Warm" }).click();
    await app.page.getByText("Tones you send to Durud will appear here.").waitFor();
  });
});
