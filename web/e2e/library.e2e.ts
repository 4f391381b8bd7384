import type { Locator } from "playwright-core";
import { describe, expect, it } from "vitest";
import { library, tones, userTone } from "./libraryData";
import { navItem } from "./ampFixture";
import { pauseClock, type OpenPage } from "./fixture";
import { callsOf, card, closingConfirmation, openLibrary, openTone, rail, selectTones, shownNames, slowDialogClosing, toasts, toneMenu } from "./libraryPage";

const restored = { value: { ...userTone("new", "x", null), id: "new" } };

describe("library clicks", () => {
  it.each([
    { phase: "connected", sends: 1 },
    { phase: "disconnected", sends: 0 },
  ])("a plain click with nothing selected plays the tone only when $phase", async ({ phase, sends }) => {
    const app = await openLibrary({ durud_send_tone: { value: null } });
    await app.emit("durud:connection-phase", phase);
    await openTone(app, "Blue Clean").click();
    expect(await app.calls("durud_send_tone")).toHaveLength(sends);
  });

  it("a plain click with a selection toggles instead of playing", async () => {
    const app = await openLibrary({ durud_send_tone: { value: null } });
    await app.emit("durud:connection-phase", "connected");
    await selectTones(app, "Amber Drive");
    await openTone(app, "Blue Clean").click();
    await expect.poll(() => openTone(app, "Blue Clean").getAttribute("aria-pressed")).toBe("true");
    expect(await app.calls("durud_send_tone")).toHaveLength(0);
    await expect.poll(() => app.page.locator("[data-slot=bulk-bar]").textContent()).toContain("2 selected");
  });

  it("shift-click selects the visible range from the anchor", async () => {
    const app = await openLibrary();
    await selectTones(app, "Blue Clean");
    await openTone(app, "Echo Lead").click({ modifiers: ["Shift"] });
    for (const name of ["Blue Clean", "Crystal Verb", "Dusty Lead", "Echo Lead"]) expect(await openTone(app, name).getAttribute("aria-pressed")).toBe("true");
    expect(await openTone(app, "Amber Drive").getAttribute("aria-pressed")).toBe("false");
    expect(await app.page.locator("[data-slot=bulk-bar]").textContent()).toContain("4 selected");
  });

  it("after a search hides the anchor, shift-click toggles only the clicked tone", async () => {
    const app = await openLibrary();
    await selectTones(app, "Amber Drive");
    await app.page.getByPlaceholder("Search your library").fill("lead");
    await expect.poll(() => shownNames(app)).toEqual(["Dusty Lead", "Echo Lead"]);
    await openTone(app, "Echo Lead").click({ modifiers: ["Shift"] });
    expect(await openTone(app, "Dusty Lead").getAttribute("aria-pressed")).toBe("false");
    expect(await openTone(app, "Echo Lead").getAttribute("aria-pressed")).toBe("true");
    expect(await app.page.locator("[data-slot=bulk-bar]").textContent()).toContain("1 selected");
  });

  it("a search for a category's name lists its tones", async () => {
    const app = await openLibrary();
    await app.page.getByPlaceholder("Search your library").fill("ROCK");
    await expect.poll(() => shownNames(app)).toEqual(["Amber Drive", "Dusty Lead"]);
  });

  it("the Recents rail hides sort and layout, and its cards ignore clicks", async () => {
    const app = await openLibrary({ durud_send_tone: { value: null } });
    await app.emit("durud:connection-phase", "connected");
    await rail(app, "Recents").click();
    await app.page.locator("[data-slot=recent-card]").click();
    expect(await app.page.getByPlaceholder("Filter recent").count()).toBe(1);
    expect(await app.page.locator("[data-slot=sort-menu]").count()).toBe(0);
    expect(await app.page.getByRole("group", { name: "Library view" }).count()).toBe(0);
    expect(await app.calls("durud_send_tone")).toHaveLength(0);
  });
});

describe("library changes and undo", () => {
  it("deletes two tones and brings them back in order on Undo", async () => {
    const app = await openLibrary({ library_delete_tones: { value: null }, library_save_tone: restored, library_set_favorited: { value: null }, library_assign_category: { value: null } });
    await selectTones(app, "Amber Drive", "Blue Clean");
    await app.page.locator("[data-slot=bulk-bar]").getByRole("button", { name: "Delete" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete 2 tones?" }).getByRole("button", { name: "Delete" }).click();
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Deleted 2 tones" }).waitFor();
    expect(await callsOf(app, "library_delete_tones")).toEqual([["library_delete_tones", { ids: ["t1", "t2"] }]]);
    await app.screenshot("library-undo-light");
    await app.page.getByRole("button", { name: "Undo" }).click();
    const restore = ["library_save_tone", "library_set_favorited", "library_assign_category"];
    await expect.poll(async () => (await callsOf(app, ...restore)).length).toBe(5);
    expect(await callsOf(app, ...restore)).toEqual([
      ["library_save_tone", { name: "Amber Drive", payload: tones[0].payload, sourceMetaId: "meta-t1" }],
      ["library_set_favorited", { ids: ["new"], favorited: true }],
      ["library_assign_category", { ids: ["new"], categoryId: "rock" }],
      ["library_save_tone", { name: "Blue Clean", payload: tones[1].payload, sourceMetaId: "meta-t2" }],
      ["library_assign_category", { ids: ["new"], categoryId: "blues" }],
    ]);
    expect(await app.page.locator("[data-slot=undo-bar]").count()).toBe(0);
  });

  it("the delete confirmation keeps its question while it fades out", async () => {
    const app = await openLibrary({ library_delete_tones: { value: null } });
    await slowDialogClosing(app);
    await selectTones(app, "Amber Drive", "Blue Clean");
    await app.page.locator("[data-slot=bulk-bar]").getByRole("button", { name: "Delete" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete 2 tones?" }).getByRole("button", { name: "Delete" }).click();
    await closingConfirmation(app).waitFor();
    expect(await closingConfirmation(app).locator("[data-slot=confirm-dialog-title]").textContent()).toBe("Delete 2 tones?");
    expect(await closingConfirmation(app).locator("[data-slot=confirm-dialog-description]").textContent()).toContain("the saved tones");
  });

  it("an undone deletion of several tones tells how far it has come, also after the view is left", async () => {
    const app = await openLibrary({ library_delete_tones: { value: null }, library_save_tone: { hold: true }, library_assign_category: { value: null } });
    await selectTones(app, "Blue Clean", "Crystal Verb");
    await app.page.locator("[data-slot=bulk-bar]").getByRole("button", { name: "Delete" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete 2 tones?" }).getByRole("button", { name: "Delete" }).click();
    await app.page.getByRole("button", { name: "Undo" }).click();
    await toasts(app, "Restoring tone 1 of 2…").waitFor();
    await navItem(app, "amp").click();
    await navItem(app, "library").click();
    await app.release("library_save_tone", restored);
    await toasts(app, "Restoring tone 2 of 2…").waitFor();
    await app.release("library_save_tone", restored);
    await toasts(app, "Restoring").waitFor({ state: "detached" });
    expect((await callsOf(app, "library_save_tone")).map(([, args]) => args.name)).toEqual(["Blue Clean", "Crystal Verb"]);
  });

  it("the undo bar goes after 6 s", async () => {
    const app = await openLibrary({ library_delete_tones: { value: null } });
    await pauseClock(app);
    await toneMenu(app, "Glass Tone", "Delete Tone");
    await app.page.getByRole("alertdialog", { name: "Delete this tone?" }).getByRole("button", { name: "Delete" }).click();
    const bar = app.page.locator("[data-slot=undo-bar]", { hasText: "Deleted 1 tone" });
    await bar.waitFor();
    await app.page.clock.runFor(5900);
    expect(await bar.count()).toBe(1);
    await app.page.clock.runFor(200);
    await bar.waitFor({ state: "detached" });
  });

  it.each([
    { holder: "the keyboard focus", confirm: (button: Locator) => button.press("Enter"), hold: async () => {}, release: (app: OpenPage) => app.page.keyboard.press("Tab"), left: 6000 },
    { holder: "the pointer", confirm: (button: Locator) => button.click(), hold: (bar: Locator) => bar.hover(), release: (app: OpenPage) => app.page.mouse.move(10, 300), left: 4000 },
  ])("after a delete Undo has the focus, and the bar stays while $holder rests on it", async ({ confirm, hold, release, left }) => {
    const app = await openLibrary({ library_delete_tones: { value: null } });
    await toneMenu(app, "Glass Tone", "Delete Tone");
    // Once the menu has gone, closing motion and all, the clock stands still.
    await app.page.locator("[data-slot=dropdown-menu-content]").waitFor({ state: "detached" });
    await pauseClock(app);
    await confirm(app.page.getByRole("alertdialog", { name: "Delete this tone?" }).getByRole("button", { name: "Delete" }));
    const bar = app.page.locator("[data-slot=undo-bar]", { hasText: "Deleted 1 tone" });
    await bar.waitFor();
    await expect.poll(() => bar.getByRole("button", { name: "Undo" }).evaluate((undo) => undo === document.activeElement)).toBe(true);
    await app.page.clock.runFor(2000);
    await hold(bar);
    await app.page.clock.runFor(10_000);
    expect(await bar.count()).toBe(1);
    await release(app);
    await app.page.clock.runFor(left - 100);
    expect(await bar.count()).toBe(1);
    await app.page.clock.runFor(200);
    await bar.waitFor({ state: "detached" });
  });

  it("a rename to a long name keeps the undo bar in the window, its message cut and Undo whole", async () => {
    const name = "Long ".repeat(24).trim().padEnd(120, "x");
    const app = await openLibrary({ library_rename_tone: { value: null } });
    await toneMenu(app, "Glass Tone", "Rename…");
    const field = app.page.getByRole("dialog", { name: "Rename Tone" }).getByRole("textbox");
    await field.fill(name);
    await field.press("Enter");
    const bar = app.page.locator("[data-slot=undo-bar]");
    await bar.waitFor();
    const fits = (element: Element) => {
      const box = element.getBoundingClientRect();
      return box.left >= 0 && box.right <= innerWidth;
    };
    expect(await bar.evaluate(fits)).toBe(true);
    expect(await bar.getByRole("button", { name: "Undo" }).evaluate(fits)).toBe(true);
    expect(await bar.getByRole("status").evaluate((message) => message.scrollWidth > message.clientWidth)).toBe(true);
    await app.screenshot("library-undo-long-name");
  });

  it("duplicate then rename keeps only the rename's undo", async () => {
    const app = await openLibrary({ library_duplicate_tones: { value: [userTone("copy", "Glass Tone Copy", null)] }, library_rename_tone: { value: null }, library_delete_tones: { value: null } });
    await toneMenu(app, "Glass Tone", "Duplicate");
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Duplicated 1 tone" }).waitFor();
    await toneMenu(app, "Glass Tone", "Rename…");
    const field = app.page.getByRole("dialog", { name: "Rename Tone" }).getByRole("textbox");
    await field.fill("  Glass Lead ");
    await field.press("Enter");
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Renamed to “Glass Lead”" }).waitFor();
    await app.page.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => callsOf(app, "library_rename_tone")).toHaveLength(2);
    expect(await callsOf(app, "library_rename_tone", "library_delete_tones")).toEqual([
      ["library_rename_tone", { id: "t7", name: "Glass Lead" }],
      ["library_rename_tone", { id: "t7", name: "Glass Tone" }],
    ]);
  });

  it("dropping an unselected uncategorised tone on Uncategorized sends nothing; on a category it moves", async () => {
    const app = await openLibrary({ library_assign_category: { value: null } });
    await card(app, "Glass Tone").dragTo(rail(app, "Uncategorized"));
    expect(await app.calls("library_assign_category")).toHaveLength(0);
    await card(app, "Glass Tone").dragTo(rail(app, "Blues"));
    await expect.poll(() => callsOf(app, "library_assign_category")).toEqual([["library_assign_category", { ids: ["t7"], categoryId: "blues" }]]);
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Moved 1 tone to Blues" }).waitFor();
  });

  it("dropping a selected tone moves the whole visible selection", async () => {
    const app = await openLibrary({ library_assign_category: { value: null } });
    await selectTones(app, "Crystal Verb", "Glass Tone");
    await card(app, "Glass Tone").dragTo(rail(app, "Uncategorized"));
    await expect.poll(() => callsOf(app, "library_assign_category")).toEqual([["library_assign_category", { ids: ["t3", "t7"], categoryId: null }]]);
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Removed 2 tones from their categories" }).waitFor();
  });
});

const undoHasFocus = (app: OpenPage) => app.page.locator("[data-slot=undo-bar]").getByRole("button", { name: "Undo" }).evaluate((undo) => undo === document.activeElement);

/** Chooses Move to Category, then the category, from a card's Tone actions. */
async function moveFromMenu(app: OpenPage, name: string, category: string) {
  await card(app, name).getByRole("button", { name: "Tone actions" }).click();
  await app.page.getByRole("menuitem", { name: "Move to Category" }).click();
  await app.page.getByRole("menuitem", { name: category, exact: true }).click();
}

describe("the undo bar and the keyboard focus", () => {
  // With the page's own clock: the menu's closing motion ends, and the menu hands the focus on, while the bar shows.
  it.each([
    { action: "Duplicate", choose: (app: OpenPage) => toneMenu(app, "Glass Tone", "Duplicate"), message: "Duplicated 1 tone" },
    { action: "Move to Category", choose: (app: OpenPage) => moveFromMenu(app, "Glass Tone", "Blues"), message: "Moved 1 tone to Blues" },
  ])("after $action from a card's Tone actions, Undo has the focus once the menu has gone", async ({ choose, message }) => {
    const app = await openLibrary({ library_duplicate_tones: { value: [userTone("copy", "Glass Tone Copy", null)] }, library_assign_category: { value: null } });
    await choose(app);
    await app.page.locator("[data-slot=undo-bar]", { hasText: message }).waitFor();
    await app.page.locator("[data-slot=dropdown-menu-content]").waitFor({ state: "detached" });
    // The menu hands the focus back in a task of its own after it has gone.
    await app.page.evaluate(() => new Promise((next) => setTimeout(next, 0)));
    expect(await undoHasFocus(app)).toBe(true);
  });

  // The answer comes while the user types in Search: the rest of the typing stays in the field and undoes nothing.
  it.each([
    {
      action: "Duplicate",
      command: "library_duplicate_tones",
      answer: { value: [userTone("copy", "Glass Tone Copy", null)] },
      start: (app: OpenPage) => toneMenu(app, "Glass Tone", "Duplicate"),
      reverse: "library_delete_tones",
    },
    {
      action: "Rename",
      command: "library_rename_tone",
      answer: { value: null },
      start: async (app: OpenPage) => {
        await toneMenu(app, "Glass Tone", "Rename…");
        const field = app.page.getByRole("dialog", { name: "Rename Tone" }).getByRole("textbox");
        await field.fill("Glass Lead");
        await field.press("Enter");
        await app.page.getByRole("dialog", { name: "Rename Tone" }).waitFor({ state: "detached" });
      },
      reverse: "library_rename_tone",
    },
  ])("a $action answered while the user types in Search leaves the focus in the field", async ({ command, answer, start, reverse }) => {
    const app = await openLibrary({ [command]: { hold: true }, library_delete_tones: { value: null } });
    await start(app);
    await expect.poll(() => app.calls(command)).toHaveLength(1);
    await app.page.locator("[data-slot=dropdown-menu-content]").waitFor({ state: "detached" });
    const search = app.page.getByPlaceholder("Search your library");
    await search.click();
    await app.page.keyboard.type("blue");
    await app.release(command, answer);
    await app.page.locator("[data-slot=undo-bar]").waitFor();
    await app.page.keyboard.type(" clean");
    expect(await search.inputValue()).toBe("blue clean");
    expect(await search.evaluate((field) => field === document.activeElement)).toBe(true);
    expect(await app.calls(reverse)).toHaveLength(reverse === command ? 1 : 0);
    expect(await app.page.locator("[data-slot=undo-bar]").count()).toBe(1);
  });
});

describe("the Sort menu", () => {
  const openSort = (app: OpenPage, label: string) => app.page.getByRole("button", { name: `Sort by ${label}`, exact: true }).click();
  /** The menu's radio entries, each current one marked "✓" from its aria-checked. */
  const radioEntries = (app: OpenPage) =>
    app.page.getByRole("menuitemradio").evaluateAll((items) => items.map((item) => `${item.textContent}${item.getAttribute("aria-checked") === "true" ? " ✓" : ""}`));

  it("tells the current sort and order as checked radio entries", async () => {
    const app = await openLibrary({ library_set_sort: { value: null } });
    await openSort(app, "Name");
    expect(await radioEntries(app)).toEqual(["Last Updated", "Date Added", "Name ✓", "A to Z ✓", "Z to A"]);
    await app.page.getByRole("menuitemradio", { name: "Z to A" }).click();
    expect(await app.page.evaluate(() => localStorage.getItem("toneLibrarySortOrder"))).toBe("reverse");
    await openSort(app, "Name");
    expect(await radioEntries(app)).toEqual(["Last Updated", "Date Added", "Name ✓", "A to Z", "Z to A ✓"]);
    await app.page.getByRole("menuitemradio", { name: "Date Added" }).click();
    await expect.poll(() => callsOf(app, "library_set_sort")).toEqual([["library_set_sort", { sort: "dateAdded" }]]);
    await app.emit("library:status", library({ sort: "dateAdded" }));
    await openSort(app, "Date Added");
    expect(await radioEntries(app)).toEqual(["Last Updated", "Date Added ✓", "Name", "Newest First", "Oldest First ✓"]);
  });
});

describe("library and the now-playing bar", () => {
  it("hides the now-playing bar while tones are selected or an undo shows", async () => {
    const app = await openLibrary({ library_duplicate_tones: { value: [userTone("copy", "Glass Tone Copy", null)] } });
    await app.emit("durud:connection-phase", "connected");
    await app.emit("durud:tone-reported", tones[0].payload);
    const bar = app.page.locator("[data-slot=now-playing]");
    await bar.waitFor();
    await selectTones(app, "Blue Clean");
    await bar.waitFor({ state: "detached" });
    await app.page.getByRole("button", { name: "Deselect all" }).click();
    await bar.waitFor();
    await toneMenu(app, "Glass Tone", "Duplicate");
    await app.page.locator("[data-slot=undo-bar]").waitFor();
    expect(await bar.count()).toBe(0);
  });
});

describe("returning to the library", () => {
  it("keeps the sidebar and the tones while the status is fetched again", async () => {
    const app = await openLibrary();
    await app.page.evaluate(() => {
      window.__fakeBridge!.answers.library_status = { hold: true };
    });
    await navItem(app, "browse").click();
    await navItem(app, "library").click();
    await app.page.locator("[data-slot=view][data-view=library]").waitFor();
    expect(await rail(app, "All Tones").count()).toBe(1);
    expect(await app.page.getByText("Loading library…").count()).toBe(0);
    expect(await shownNames(app)).toContain("Amber Drive");
  });
});

describe("library failures", () => {
  it("a standing lastError shows once, and once more on returning to the view", async () => {
    const app = await openLibrary({ library_status: { value: library({ lastError: "The disk is full." }) } });
    await toasts(app, "The disk is full.").waitFor();
    await app.emit("library:status", library({ lastError: "The disk is full." }));
    expect(await toasts(app, "The disk is full.").count()).toBe(1);
    await app.page.clock.runFor(6000);
    await toasts(app, "The disk is full.").waitFor({ state: "detached" });
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
    await toasts(app, "The disk is full.").waitFor();
  });

  it("an opening notice shows once for the run and stays until dismissed", async () => {
    const notice = "Your library could not be read. It was moved to library.json.bad.";
    const app = await openLibrary({ library_status: { value: library({ notice }) } });
    await toasts(app, notice).waitFor();
    await app.emit("library:status", library({ notice }));
    await app.page.clock.runFor(60_000);
    expect(await toasts(app, notice).count()).toBe(1);
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
    expect(await toasts(app, notice).count()).toBe(1);
    await toasts(app, notice).getByRole("button", { name: "Close toast" }).click();
    await toasts(app, notice).waitFor({ state: "detached" });
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
    await app.emit("library:status", library({ notice, lastError: "The disk is full." }));
    await toasts(app, "The disk is full.").waitFor();
    expect(await toasts(app, notice).count()).toBe(0);
  });

  it("a status without a notice shows no warning", async () => {
    const app = await openLibrary({ library_status: { value: library({ lastError: "The disk is full." }) } });
    await toasts(app, "The disk is full.").waitFor();
    expect(await app.page.locator("[data-sonner-toast][data-type=warning]").count()).toBe(0);
  });

  it("a rename failing twice with the same text shows two error toasts", async () => {
    const app = await openLibrary({ library_rename_tone: { error: "No space left on device." } });
    const rename = async (name: string) => {
      await toneMenu(app, "Glass Tone", "Rename…");
      const field = app.page.getByRole("dialog", { name: "Rename Tone" }).getByRole("textbox");
      await field.fill(name);
      await field.press("Enter");
    };
    await rename("First");
    await toasts(app, "No space left on device.").waitFor();
    await app.page.clock.runFor(5000);
    await toasts(app, "No space left on device.").waitFor({ state: "detached" });
    await rename("Second");
    await toasts(app, "No space left on device.").waitFor();
    expect(await app.calls("library_rename_tone")).toHaveLength(2);
    expect(await app.page.locator("[data-slot=undo-bar]").count()).toBe(0);
  });
});

describe("library looks", () => {
  it.each(["light", "dark"] as const)("grid, list, bulk bar and details in %s", async (scheme) => {
    const app = await openLibrary({}, {}, scheme);
    await app.screenshot(`library-grid-${scheme}`);
    await selectTones(app, "Amber Drive", "Dusty Lead");
    await app.screenshot(`library-bulk-${scheme}`);
    await app.page.getByRole("button", { name: "Deselect all" }).click();
    await app.page.getByRole("button", { name: "List" }).click();
    expect(await app.page.evaluate(() => localStorage.getItem("toneLibraryLayout"))).toBe("list");
    await app.screenshot(`library-list-${scheme}`);
    await app.page.locator("[data-slot=tone-row]", { hasText: "Amber Drive" }).getByRole("button", { name: "Open Details" }).click();
    const details = app.page.getByRole("dialog", { name: "Amber Drive" });
    await details.waitFor();
    expect(await details.textContent()).toContain("Favorited");
    expect(await details.locator("[data-slot=effect-row]").allTextContents()).toContain("LA CompBypassed");
    await app.screenshot(`library-details-${scheme}`);
  });

});
