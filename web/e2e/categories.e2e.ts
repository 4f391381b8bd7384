import { describe, expect, it } from "vitest";
import { categories, library, tones } from "./libraryData";
import { callsOf, closingConfirmation, openLibrary, rail, selectTones, slowDialogClosing } from "./libraryPage";

const created = { value: { id: "jazz", name: "Jazz", iconName: "guitars", colorKey: "cyan" } };

describe("category dialog", () => {
  it("creates a trimmed name with the first icon and cyan; blanks keep Create disabled", async () => {
    const app = await openLibrary({ library_create_category: created });
    await app.page.getByRole("button", { name: "New Category" }).click();
    const dialog = app.page.getByRole("dialog", { name: "New Category" });
    expect(await dialog.textContent()).toContain("Categories are local to this computer and never sync to ToneHarbor.");
    const name = dialog.getByPlaceholder("Category name");
    await name.fill("   ");
    expect(await dialog.getByRole("button", { name: "Create" }).isDisabled()).toBe(true);
    expect(await dialog.locator("[data-slot=category-preview]").textContent()).toBe("New Category");
    await name.fill(" Rock ");
    expect(await dialog.locator("[data-slot=category-preview]").textContent()).toBe("Rock");
    await app.screenshot("category-dialog-light");
    await name.press("Enter");
    await dialog.waitFor({ state: "detached" });
    expect(await callsOf(app, "library_create_category")).toEqual([["library_create_category", { name: "Rock", iconName: "guitars", colorKey: "cyan" }]]);
  });

  it("keeps an icon outside the table when editing and saves it again", async () => {
    const app = await openLibrary({ library_update_category: { value: null } });
    await app.page.getByRole("button", { name: "Manage Categories" }).click();
    await app.page.getByRole("button", { name: "Edit Metal" }).click();
    const dialog = app.page.getByRole("dialog", { name: "Edit Category" });
    expect(await dialog.locator("[data-slot=category-preview] [data-icon]").getAttribute("data-icon")).toBe("drum");
    expect(await dialog.locator("button[aria-pressed=true]").count()).toBe(0);
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });
    expect(await callsOf(app, "library_update_category")).toEqual([["library_update_category", { id: "metal", name: "Metal", iconName: "drum", colorKey: "plaid" }]]);
  });

  it("stays open and usable when creating fails, showing the library's text once", async () => {
    const app = await openLibrary({ library_create_category: { error: "The disk is full." } });
    await app.page.getByRole("button", { name: "New Category" }).click();
    const dialog = app.page.getByRole("dialog", { name: "New Category" });
    await dialog.getByPlaceholder("Category name").fill("Jazz");
    await dialog.getByRole("button", { name: "Create" }).click();
    await app.page.locator("[data-sonner-toast]", { hasText: "The disk is full." }).waitFor();
    await app.emit("library:status", library({ lastError: "The disk is full." }));
    expect(await app.page.locator("[data-sonner-toast]", { hasText: "The disk is full." }).count()).toBe(1);
    expect(await dialog.getByRole("button", { name: "Create" }).isEnabled()).toBe(true);
  });

  it("looks right in dark", async () => {
    const app = await openLibrary({}, {}, "dark");
    await app.page.getByRole("button", { name: "New Category" }).click();
    const dialog = app.page.getByRole("dialog", { name: "New Category" });
    await dialog.getByPlaceholder("Category name").fill("Jazz");
    await dialog.getByRole("button", { name: "purple" }).click();
    expect(await dialog.getByRole("button", { name: "purple" }).getAttribute("aria-pressed")).toBe("true");
    await app.screenshot("category-dialog-dark");
  });

  it("draws a colour key outside the table gray", async () => {
    const app = await openLibrary();
    const glyph = rail(app, "Metal").locator("[data-slot=category-glyph]");
    expect(await glyph.evaluate((element) => getComputedStyle(element).color)).toBe("rgb(107, 114, 128)");
  });

  it("moves a tone into a category made from its menu", async () => {
    const app = await openLibrary({ library_create_category: created, library_assign_category: { value: null } });
    await app.page.locator("[data-slot=tone-card]", { hasText: "Glass Tone" }).getByRole("button", { name: "Tone actions" }).click();
    await app.page.getByRole("menuitem", { name: "Move to Category" }).click();
    await app.page.getByRole("menuitem", { name: "New Category…" }).click();
    const dialog = app.page.getByRole("dialog", { name: "New Category" });
    await dialog.getByPlaceholder("Category name").fill("Jazz");
    await dialog.getByRole("button", { name: "Create" }).click();
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Moved 1 tone to Jazz" }).waitFor();
    expect(await callsOf(app, "library_assign_category")).toEqual([["library_assign_category", { ids: ["t7"], categoryId: "jazz" }]]);
  });

  it("moves the selection from the bulk bar and undoes into each tone's old category", async () => {
    const app = await openLibrary({ library_assign_category: { value: null } });
    await selectTones(app, "Amber Drive", "Blue Clean", "Crystal Verb");
    await app.page.locator("[data-slot=bulk-bar]").getByRole("button", { name: "Move" }).click();
    await app.page.getByRole("menuitem", { name: "Metal" }).click();
    await app.page.locator("[data-slot=undo-bar]", { hasText: "Moved 3 tones to Metal" }).waitFor();
    await app.page.getByRole("button", { name: "Undo" }).click();
    await expect.poll(async () => (await callsOf(app, "library_assign_category")).length).toBe(4);
    expect(await callsOf(app, "library_assign_category")).toEqual([
      ["library_assign_category", { ids: ["t1", "t2", "t3"], categoryId: "metal" }],
      ["library_assign_category", { ids: ["t1"], categoryId: "rock" }],
      ["library_assign_category", { ids: ["t2"], categoryId: "blues" }],
      ["library_assign_category", { ids: ["t3"], categoryId: null }],
    ]);
  });
});

describe("category manager", () => {
  it.each(["light", "dark"] as const)("counts categories and warns of the tones a deletion leaves uncategorized (%s)", async (scheme) => {
    const rock = categories.find((category) => category.id === "rock")!;
    const app = await openLibrary({ library_status: { value: library({ categories: [rock] }) }, library_delete_category: { value: null } }, {}, scheme);
    await app.page.getByRole("button", { name: "Manage Categories" }).click();
    const manager = app.page.getByRole("dialog", { name: "Categories" });
    expect(await manager.locator("[data-slot=category-count]").textContent()).toBe("1 category");
    expect(await manager.locator("[data-slot=category-row]").textContent()).toContain("2 tones");
    await app.screenshot(`category-manager-${scheme}`);
    await manager.getByRole("button", { name: "Delete Rock" }).click();
    const confirm = app.page.getByRole("alertdialog", { name: "Delete “Rock”?" });
    expect(await confirm.textContent()).toContain("2 tones will become uncategorized.");
    await confirm.getByRole("button", { name: "Delete Category" }).click();
    expect(await callsOf(app, "library_delete_category")).toEqual([["library_delete_category", { id: "rock" }]]);
  });

  it("the delete confirmation keeps its question while it fades out", async () => {
    const rock = categories.find((category) => category.id === "rock")!;
    const app = await openLibrary({ library_status: { value: library({ categories: [rock] }) }, library_delete_category: { value: null } });
    await slowDialogClosing(app);
    await app.page.getByRole("button", { name: "Manage Categories" }).click();
    await app.page.getByRole("dialog", { name: "Categories" }).getByRole("button", { name: "Delete Rock" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete “Rock”?" }).getByRole("button", { name: "Delete Category" }).click();
    await closingConfirmation(app).waitFor();
    expect(await closingConfirmation(app).locator("[data-slot=confirm-dialog-title]").textContent()).toBe("Delete “Rock”?");
    expect(await closingConfirmation(app).locator("[data-slot=confirm-dialog-description]").textContent()).toBe("2 tones will become uncategorized.");
  });

  it("deleting the category shown in the rail shows All Tones", async () => {
    const app = await openLibrary({ library_delete_category: { value: null } });
    await rail(app, "Rock").click();
    await selectTones(app, "Amber Drive");
    // The bulk bar lies over the sidebar's foot.
    await app.page.getByRole("button", { name: "Manage Categories" }).press("Enter");
    await app.page.getByRole("dialog", { name: "Categories" }).getByRole("button", { name: "Delete Rock" }).click();
    await app.page.getByRole("alertdialog", { name: "Delete “Rock”?" }).getByRole("button", { name: "Delete Category" }).click();
    const uncategorised = (tone: (typeof tones)[number]) => ({ ...tone, categoryId: tone.categoryId === "rock" ? null : tone.categoryId });
    await app.emit("library:status", library({ categories: categories.filter((category) => category.id !== "rock"), tones: tones.map(uncategorised) }));
    await expect.poll(() => app.page.locator("[data-slot=library-rail][data-current]").allTextContents()).toEqual([`All Tones${tones.length}`]);
    expect(await app.page.locator("[data-slot=tone-card]").count()).toBe(tones.length);
    // The rail changed, so the selection went with it.
    expect(await app.page.locator("[data-slot=bulk-bar]").count()).toBe(0);
  });

  it("offers the default categories when there are none", async () => {
    const app = await openLibrary({ library_status: { value: library({ categories: [], tones: tones.map((tone) => ({ ...tone, categoryId: null })) }) }, library_seed_default_categories: { value: null } });
    await app.page.getByRole("button", { name: "Manage Categories" }).click();
    const manager = app.page.getByRole("dialog", { name: "Categories" });
    expect(await manager.locator("[data-slot=category-count]").textContent()).toBe("0 categories");
    await manager.getByRole("button", { name: "Add Durud genre categories" }).click();
    await expect.poll(() => app.calls("library_seed_default_categories")).toHaveLength(1);
  });
});
