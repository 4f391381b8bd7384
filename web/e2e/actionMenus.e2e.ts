// The actions menus of Library cards, Browse cards and conversation rows: each
// opens from its button, a right click or the keyboard's menu keys, and only
// one of them shows at a time.
import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";
import { navItem } from "./ampFixture";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, type OpenPage } from "./fixture";
import { library, signedIn } from "./libraryData";
import { card, openLibrary, openTone } from "./libraryPage";

const cloudEntry = { id: "c1", name: "Texas Flood", category: "Blues", description: null, creatorName: "Rae", imageUrl: null, numLikes: 3, numDownloads: 40, userLiked: false, activeEffects: [] };
const conversation = { id: 4, title: "Smoky club blues", createdAt: "2026-12-15T10:00:00Z", updatedAt: "2026-12-15T10:00:00Z" };

async function openView(view: string, answers: Record<string, FakeAnswer>) {
  const app = await openPage({ answers: { library_status: { value: library() }, pg_status: { value: signedIn }, ...answers } });
  await navItem(app, view).click();
  return app;
}

interface ItemCase {
  view: string;
  open: () => Promise<OpenPage>;
  /** The card or row, which a right click opens the context menu on. */
  item: (app: OpenPage) => Locator;
  /** What the keyboard focus rests on for the card or row. */
  focus: (app: OpenPage) => Locator;
  actions: string;
}

const items: ItemCase[] = [
  { view: "library", open: () => openLibrary(), item: (app) => card(app, "Amber Drive"), focus: (app) => openTone(app, "Amber Drive"), actions: "Tone actions" },
  {
    view: "browse",
    open: () => openView("browse", { browse_tones: { value: { tones: [cloudEntry], hasMore: false } } }),
    item: (app) => app.page.locator("[data-slot=cloud-card]", { hasText: cloudEntry.name }),
    focus: (app) => app.page.getByRole("button", { name: cloudEntry.name, exact: true }),
    actions: "Tone actions",
  },
  {
    view: "mellix",
    open: () =>
      openView("mellix", {
        mellix_state: { value: { messages: [], isGenerating: false, welcomeMessage: "Hi", serverConversationId: null } },
        mellix_list_conversations: { value: [conversation] },
      }),
    item: (app) => app.page.locator("[data-slot=conversation-row]", { hasText: conversation.title }),
    focus: (app) => app.page.getByRole("button", { name: conversation.title, exact: true }),
    actions: "Chat actions",
  },
];

/** The slots of the open menus: dropdown-menu-content for an actions menu, context-menu-content for a right click's. */
const openMenus = (app: OpenPage) =>
  app.page.locator("[role=menu][data-state=open]").evaluateAll((menus) => menus.map((menu) => menu.getAttribute("data-slot")));

describe("actions menus", () => {
  it.each(items)("a right click inside the open actions menu of a $view item leaves that menu as it is", async ({ open, item, actions }) => {
    const app = await open();
    await item(app).getByRole("button", { name: actions }).click();
    const menu = app.page.locator("[data-slot=dropdown-menu-content]");
    const entries = await menu.getByRole("menuitem").allTextContents();
    await menu.getByRole("menuitem").first().click({ button: "right" });
    expect(await openMenus(app)).toEqual(["dropdown-menu-content"]);
    expect(await menu.getByRole("menuitem").allTextContents()).toEqual(entries);
    expect(await app.page.getByRole("dialog").count()).toBe(0);
  });

  it.each(items.flatMap((each) => ["Shift+F10", "ContextMenu"].map((key) => ({ ...each, key }))))(
    "$key on a focused $view item opens its actions menu at its first entry",
    async ({ open, item, focus, actions, key }) => {
      const app = await open();
      await focus(app).focus();
      await app.page.keyboard.press(key);
      await expect.poll(() => openMenus(app)).toEqual(["dropdown-menu-content"]);
      // The menu hides the rest of the page from the accessibility tree: the button is found by its label.
      expect(await item(app).locator(`[aria-label='${actions}']`).getAttribute("aria-expanded")).toBe("true");
      const focused = app.page.locator("[data-slot=dropdown-menu-content] [role=menuitem]:focus");
      expect(await focused.textContent()).toBe(await app.page.locator("[data-slot=dropdown-menu-content] [role=menuitem]").first().textContent());
    },
  );

  it("a Browse card's right-click entries that wait for the card are disabled while its favourite request runs", async () => {
    const app = await items[1].open();
    const browseCard = items[1].item(app);
    await app.page.evaluate(() => Object.assign(window.__fakeBridge!.answers, { tone_payload: { hold: true } }));
    await browseCard.getByRole("button", { name: "Favorite" }).click();
    await expect.poll(() => browseCard.getAttribute("aria-busy")).toBe("true");
    await browseCard.click({ button: "right", position: { x: 20, y: 20 }, force: true });
    const entries = app.page.locator("[data-slot=context-menu-content]").locator("[role=menuitem]");
    await entries.first().waitFor();
    const disabled = await entries.evaluateAll((all) => all.map((entry) => [entry.textContent, entry.hasAttribute("data-disabled")]));
    expect(disabled).toEqual([
      ["Show Details", false],
      ["Favorite", true],
      ["Share…", true],
      ["Save to Category", true],
    ]);
  });

  it("a conversation row's actions button shows under the keyboard's focus", async () => {
    const app = await items[2].open();
    await items[2].focus(app).focus();
    await app.page.keyboard.press("Tab");
    const button = items[2].item(app).getByRole("button", { name: "Chat actions" });
    await expect.poll(() => button.evaluate((element) => element === document.activeElement)).toBe(true);
    await expect.poll(() => button.evaluate((element) => getComputedStyle(element).opacity)).toBe("1");
  });
});
