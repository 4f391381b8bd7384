import { describe, expect, it } from "vitest";
import { signedOut } from "./libraryData";
import { openLibrary, toasts } from "./libraryPage";

const imported = { value: { kind: "imported", vault: 3, alreadyInLibrary: 4, favorites: 2 } };

async function importFromMenu(app: Awaited<ReturnType<typeof openLibrary>>, label: string) {
  await app.page.getByRole("button", { name: "More tone actions" }).click();
  await app.page.getByRole("menuitem", { name: label }).click();
}

describe("import", () => {
  it("signed out, asks for the sign-in and imports after it succeeds", async () => {
    const app = await openLibrary({ pg_status: { value: signedOut }, pg_log_in: { value: true }, library_import_from_tonevault: imported });
    await importFromMenu(app, "Sign In to Import Library & Favorites");
    const dialog = app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" });
    await dialog.getByLabel("Email").fill("ann@example.com");
    await dialog.getByLabel("Password").fill("secret");
    expect(await app.calls("library_import_from_tonevault")).toHaveLength(0);
    await app.page.getByRole("button", { name: "Log In" }).click();
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
    expect(await app.calls("library_import_from_tonevault")).toHaveLength(1);
    expect(await app.page.evaluate(() => JSON.parse(localStorage.getItem("onboarding_checklist_v1") ?? "{}").tones)).toBe(true);
  });

  it.each([
    { answer: { value: { kind: "nothingInVault" } }, toast: "Nothing in ToneVault yet. Open ToneVault in the Durud app to sync your presets, then try again." },
    { answer: { value: { kind: "failed", message: "HTTP 500" } }, toast: "Failed to import from ToneVault." },
    { answer: { error: "Sign in to your Parrow Gate account to browse ToneHarbor." }, toast: "Sign in to your Parrow Gate account to browse ToneHarbor." },
  ])("shows $toast", async ({ answer, toast }) => {
    const app = await openLibrary({ library_import_from_tonevault: answer });
    await importFromMenu(app, "Import Library & Favorites");
    await toasts(app, toast).waitFor();
    expect(await app.page.getByText("HTTP 500").count()).toBe(0);
  });

  const checklistImport = (app: Awaited<ReturnType<typeof openLibrary>>) =>
    app.page.locator("[data-slot=checklist-item]", { hasText: "Import your Parrow Gate tones" }).click();

  it.each([
    { name: "the checklist twice", first: checklistImport, again: checklistImport },
    { name: "the menu, then the checklist", first: (app: Awaited<ReturnType<typeof openLibrary>>) => importFromMenu(app, "Import Library & Favorites"), again: checklistImport },
  ])("one import at a time: $name", async ({ first, again }) => {
    const app = await openLibrary({ library_import_from_tonevault: { hold: true } });
    await first(app);
    await expect.poll(() => app.calls("library_import_from_tonevault")).toHaveLength(1);
    await again(app);
    await app.release("library_import_from_tonevault", imported);
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
    expect(await app.calls("library_import_from_tonevault")).toHaveLength(1);
  });

  it.each([
    { name: "Cancel", leave: (app: Awaited<ReturnType<typeof openLibrary>>) => app.page.getByRole("button", { name: "Cancel" }).click() },
    { name: "Escape", leave: (app: Awaited<ReturnType<typeof openLibrary>>) => app.page.keyboard.press("Escape") },
  ])("a sign-in left by $name imports nothing when the log-in then succeeds", async ({ leave }) => {
    const app = await openLibrary({ pg_status: { value: signedOut }, pg_log_in: { hold: true }, library_import_from_tonevault: imported });
    await importFromMenu(app, "Sign In to Import Library & Favorites");
    const dialog = app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" });
    await dialog.getByLabel("Email").fill("ann@example.com");
    await dialog.getByLabel("Password").fill("secret");
    await dialog.getByRole("button", { name: "Log In" }).click();
    await expect.poll(() => app.calls("pg_log_in")).toHaveLength(1);
    await leave(app);
    await app.release("pg_log_in", { value: true });
    // The answer's callbacks run before the page takes its next task, which reads the calls.
    expect(await app.calls("library_import_from_tonevault")).toHaveLength(0);
  });

  it("shows the busy label while importing", async () => {
    const app = await openLibrary({ library_import_from_tonevault: { hold: true } });
    await importFromMenu(app, "Import Library & Favorites");
    await app.page.getByRole("button", { name: "More tone actions" }).click();
    const busy = app.page.getByRole("menuitem", { name: "Importing Library & Favorites..." });
    expect(await busy.getAttribute("aria-disabled")).toBe("true");
    await app.release("library_import_from_tonevault", imported);
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
  });
});
