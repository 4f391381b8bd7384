// Where the keyboard focus lands when a dialog closes or the control that had
// it turns itself off: back on the opener, or the nearest place still there.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";
import { openBoard, tonePayload } from "./ampFixture";
import { openPage, type OpenPage } from "./fixture";
import { categories, library, signedIn, tones, userTone } from "./libraryData";
import { card, openLibrary, slowDialogClosing } from "./libraryPage";

/** The focused element, described for a failure message; "body" when nothing has the focus. */
const focusedElement = (app: OpenPage) =>
  app.page.evaluate(() => {
    const element = document.activeElement;
    if (element === null || element === document.body) return "body";
    return `${element.tagName.toLowerCase()} "${element.getAttribute("aria-label") ?? element.textContent?.trim().slice(0, 40)}"`;
  });

const holdsFocus = (where: Locator) => where.evaluate((element) => element === document.activeElement || element.contains(document.activeElement));

/** Presses a control with the keyboard, as a keyboard user would. */
async function press(control: Locator, key = "Enter") {
  await control.focus();
  await control.press(key);
}

const toneActions = (app: OpenPage, name: string) => card(app, name).getByRole("button", { name: "Tone actions" });

/** Opens a tone's menu and picks an item, all by keyboard. */
async function pickFromToneMenu(app: OpenPage, name: string, item: string) {
  await press(toneActions(app, name));
  const entry = app.page.getByRole("menuitem", { name: item, exact: true });
  await entry.waitFor();
  await entry.focus();
  await entry.press("Enter");
}

/** Opens one tone's menu with the mouse and closes it with Escape, which leaves that menu's button with the focus. */
async function visitMenuWithMouse(app: OpenPage, button: Locator) {
  await button.click();
  await app.page.getByRole("menu").waitFor();
  await app.page.keyboard.press("Escape");
  await expect.poll(() => holdsFocus(button)).toBe(true);
}

/** After a visit to another card's menu, opens Blue Clean's details from its menu opened with the mouse, and closes them with Escape. */
async function detailsAfterAnotherMenu(app: OpenPage, openMenu: () => Promise<void>) {
  await visitMenuWithMouse(app, toneActions(app, "Amber Drive"));
  await openMenu();
  await app.page.getByRole("menuitem", { name: "Show Details" }).click();
  await app.page.locator("[data-slot=tone-details]").waitFor();
  await app.page.keyboard.press("Escape");
}

/** Renames a tone by keyboard from its menu, ending with Enter in the field. */
async function renameByKeyboard(app: OpenPage, name: string, newName: string) {
  await pickFromToneMenu(app, name, "Rename…");
  const field = app.page.getByRole("dialog", { name: "Rename Tone" }).getByRole("textbox");
  await field.fill(newName);
  await field.press("Enter");
}

const savedTone = (id: string, name: string) => ({ value: userTone(id, name, null) });

const mellixResponse = {
  messages: [
    {
      id: "r1",
      role: "assistant",
      content: {
        kind: "response",
        description: "A warm clean tone.",
        payload: { ...tonePayload("Proposed", undefined, "meta-proposed"), sigpath: [{ active: true, dspId: "Twin", params: [] }] },
        suggestions: [],
      },
    },
  ],
  isGenerating: false,
  welcomeMessage: "What are we playing today?",
  serverConversationId: null,
};

interface FocusCase {
  name: string;
  /** Opens the page and does what should leave the focus somewhere sensible; answers where. */
  run: () => Promise<{ app: OpenPage; where: Locator }>;
}

const cases: FocusCase[] = [
  {
    name: "Start scanning in the welcome dialog: the Durud view",
    async run() {
      const app = await openPage({ firstRun: true });
      await press(app.page.getByRole("button", { name: "Get Started" }));
      await press(app.page.getByRole("button", { name: /Start playing right now/ }));
      await press(app.page.getByRole("checkbox"), "Space");
      await press(app.page.getByRole("button", { name: "Start scanning" }));
      await app.page.getByRole("dialog").waitFor({ state: "detached" });
      return { app, where: app.page.locator("[data-slot=view][data-view=amp]") };
    },
  },
  {
    name: "the board's Save, which turns off once saved: the Durud view",
    async run() {
      const app = await openBoard(tonePayload("Warm"), { answers: { library_save_tone: savedTone("u1", "Warm") } });
      await app.page.clock.resume();
      await app.page.getByRole("slider", { name: "Gain" }).focus();
      await app.page.keyboard.press("ArrowUp");
      const save = app.page.locator("[data-slot=header-bar]").getByRole("button", { name: "Save", exact: true });
      await expect.poll(() => save.isEnabled()).toBe(true);
      await press(save);
      await expect.poll(() => save.isDisabled()).toBe(true);
      return { app, where: app.page.locator("[data-slot=sidebar-inset]") };
    },
  },
  {
    name: "the assistant's Save pressed with Enter: the chat",
    async run() {
      const app = await openPage({
        answers: {
          pg_status: { value: signedIn },
          mellix_state: { value: mellixResponse },
          mellix_list_conversations: { value: [] },
          library_save_tone: { value: { ...userTone("t9", "Proposed", null), sourceMetaId: "meta-proposed" } },
        },
      });
      await app.page.locator("[data-slot=sidebar-menu-button][data-view=mellix]").click();
      const save = app.page.getByRole("button", { name: "Save", exact: true });
      await press(save);
      await app.page.getByRole("button", { name: "Saved to My Tones" }).waitFor();
      return { app, where: app.page.locator("[data-slot=view][data-view=mellix]") };
    },
  },
  {
    name: "Escape in Create a Tone: New Tone",
    async run() {
      const app = await openBoard();
      await app.page.clock.resume();
      const newTone = app.page.locator("[data-slot=header-bar]").getByRole("button", { name: "New Tone" });
      await press(newTone);
      await app.page.getByRole("dialog", { name: "Create a Tone" }).waitFor();
      await app.page.keyboard.press("Escape");
      return { app, where: newTone };
    },
  },
  {
    name: "closing Show Details opened from a tone's menu: the menu's button",
    async run() {
      const app = await openLibrary();
      await pickFromToneMenu(app, "Blue Clean", "Show Details");
      await app.page.locator("[data-slot=tone-details]").waitFor();
      await app.page.keyboard.press("Escape");
      return { app, where: toneActions(app, "Blue Clean") };
    },
  },
  {
    name: "closing Show Details from a card's menu opened with the mouse, after another card's: that card's menu button",
    async run() {
      const app = await openLibrary();
      await detailsAfterAnotherMenu(app, () => toneActions(app, "Blue Clean").click());
      return { app, where: toneActions(app, "Blue Clean") };
    },
  },
  {
    name: "closing Show Details from a card's right-click menu, after another card's menu: that card",
    async run() {
      const app = await openLibrary();
      await detailsAfterAnotherMenu(app, () => card(app, "Blue Clean").click({ button: "right" }));
      return { app, where: card(app, "Blue Clean") };
    },
  },
  {
    name: "Escape in Rename from a row's More Actions opened with the mouse, after another row's: that row's More Actions",
    async run() {
      const app = await openLibrary({}, { toneLibraryLayout: "list" });
      const moreActions = (name: string) => app.page.locator("[data-slot=tone-row]", { hasText: name }).getByRole("button", { name: "More Actions" });
      await visitMenuWithMouse(app, moreActions("Amber Drive"));
      await moreActions("Blue Clean").click();
      await app.page.getByRole("menuitem", { name: "Rename…" }).click();
      await app.page.getByRole("dialog", { name: "Rename Tone" }).waitFor();
      await app.page.keyboard.press("Escape");
      return { app, where: moreActions("Blue Clean") };
    },
  },
  {
    name: "a rename by keyboard that moves the tone to the end of the list: the renamed card's menu button",
    async run() {
      const app = await openLibrary({ library_rename_tone: { value: null } });
      await renameByKeyboard(app, "Amber Drive", "Zest Drive");
      await app.page.locator("[data-slot=undo-bar]").waitFor();
      // Sorted by name, the renamed tone moves from the first place to the last.
      await app.emit("library:status", library({ tones: [...tones.slice(1), { ...tones[0], name: "Zest Drive" }] }));
      await expect.poll(() => app.page.locator("[data-slot=tone-card]").last().getAttribute("data-tone")).toBe(tones[0].id);
      return { app, where: toneActions(app, "Zest Drive") };
    },
  },
  {
    name: "Cancel in a delete confirmation opened from a tone's menu: the menu's button",
    async run() {
      const app = await openLibrary();
      await pickFromToneMenu(app, "Blue Clean", "Delete Tone");
      await press(app.page.getByRole("alertdialog").getByRole("button", { name: "Cancel" }));
      return { app, where: toneActions(app, "Blue Clean") };
    },
  },
  {
    name: "Create in New Category: New Category",
    async run() {
      const app = await openLibrary({ library_create_category: { value: { id: "jazz", name: "Jazz", iconName: "guitars", colorKey: "cyan" } } });
      const opener = app.page.getByRole("button", { name: "New Category" });
      await press(opener);
      const dialog = app.page.getByRole("dialog", { name: "New Category" });
      await dialog.getByPlaceholder("Category name").fill("Jazz");
      await press(dialog.getByRole("button", { name: "Create" }));
      await dialog.waitFor({ state: "detached" });
      return { app, where: opener };
    },
  },
  {
    name: "Escape in the share sheet opened from a tone's menu: the menu's button",
    async run() {
      const app = await openLibrary({ share_tone: { value: "https://brindmoor.com/tones/Ab12Cd34Ef56" } });
      await pickFromToneMenu(app, "Blue Clean", "Share…");
      await app.page.getByRole("textbox", { name: "Share link" }).waitFor();
      await app.page.keyboard.press("Escape");
      return { app, where: toneActions(app, "Blue Clean") };
    },
  },
  {
    name: "Replace Library in the restore confirmation: the Settings still open",
    async run() {
      const app = await openPage({
        answers: {
          library_pick_backup: { value: { path: "/backups/b.json", name: "b", date: null } },
          library_restore_backup: { hold: true },
        },
      });
      await app.page.keyboard.press("Control+,");
      const settings = app.page.getByRole("dialog", { name: "Settings" });
      await press(settings.getByRole("tab", { name: "Advanced" }));
      await press(settings.getByRole("button", { name: "Select Backup to Restore…" }));
      await press(app.page.getByRole("alertdialog").getByRole("button", { name: "Replace Library" }));
      await app.page.getByRole("alertdialog").waitFor({ state: "detached" });
      return { app, where: settings };
    },
  },
  {
    name: "Delete Category in the category manager: the manager still open",
    async run() {
      const blues = categories.find((category) => category.id === "blues")!;
      const app = await openLibrary({ library_status: { value: library({ categories: [blues] }) }, library_delete_category: { value: null } });
      await press(app.page.getByRole("button", { name: "Manage Categories" }));
      const manager = app.page.getByRole("dialog", { name: "Categories" });
      await press(manager.getByRole("button", { name: "Delete Blues" }));
      await press(app.page.getByRole("alertdialog").getByRole("button", { name: "Delete Category" }));
      // The core's new status comes while the confirmation fades out.
      await app.emit("library:status", library({ categories: [] }));
      await manager.getByText("No categories yet.").waitFor();
      await app.page.getByRole("alertdialog").waitFor({ state: "detached" });
      return { app, where: manager };
    },
  },
];

describe("the focus after a dialog or a control goes away", () => {
  it.each(cases)("$name", async ({ run }) => {
    const { app, where } = await run();
    await expect.poll(async () => ((await holdsFocus(where)) ? "there" : await focusedElement(app)), { timeout: 5000 }).toBe("there");
    // It stays there once things have settled.
    await app.page.clock.runFor(1000);
    expect((await holdsFocus(where)) ? "there" : await focusedElement(app)).toBe("there");
  });
});

describe("the focus right after a rename by keyboard", () => {
  // The closing dialog fades out for a minute: a moment with the focus nowhere would last that long.
  it.each([
    { answer: "at once", rename: { value: null } },
    { answer: "later", rename: { hold: true as const } },
  ])("is on the tone's menu button, the core answering $answer: Space typed next opens that menu", async ({ rename }) => {
    const app = await openLibrary({ library_rename_tone: rename });
    await slowDialogClosing(app);
    await renameByKeyboard(app, "Blue Clean", "Blue Lead");
    await app.page.keyboard.press("Space");
    // The closing dialog hides the page from the accessibility tree meanwhile: found by its label.
    const menuButton = card(app, "Blue Clean").locator("[aria-label='Tone actions']");
    await expect.poll(() => menuButton.evaluate((button) => button.getAttribute("aria-expanded"), undefined, { timeout: 1000 })).toBe("true");
    await app.release("library_rename_tone", { value: null });
    await app.page.locator("[data-slot=undo-bar]").waitFor();
    expect(await holdsFocus(app.page.getByRole("menu"))).toBe(true);
    expect(await app.calls("library_rename_tone")).toHaveLength(1);
  });
});
