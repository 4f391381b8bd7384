import { describe, expect, it } from "vitest";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, type OpenPage } from "./fixture";

const signedOut = {
  phase: "signedOut",
  isSignedIn: false,
  isRestoring: false,
  isSigningIn: false,
  accountEmail: null,
  fullName: null,
  rememberedEmail: null,
  error: null,
};

const tone = (index: number) => ({
  id: `tone-${index}`,
  name: `Tone ${index}`,
  createdAt: 0,
  updatedAt: 0,
  payload: { bpm: null, loudness: null, extraGain: null, sigpath: [], meta: { name: "", icon: "", description: "", version: "", id: "" } },
  ampCategory: "clean",
  isFavorited: false,
  sourceMetaId: "",
  cloudId: null,
  cloudUpdatedAt: null,
  categoryId: null,
});

const libraryOf = (count: number) => ({
  value: { tones: Array.from({ length: count }, (_, index) => tone(index)), categories: [], recents: [], sort: "lastUpdated", lastError: null },
});

const undatedBackup = { path: "/backups/before-import.json", name: "before-import", date: null };

async function openSettings(answers: Record<string, FakeAnswer> = {}, colorScheme: "light" | "dark" = "light") {
  const app = await openPage({ answers: { pg_status: { value: signedOut }, ...answers }, colorScheme });
  await app.page.keyboard.press("Control+,");
  const dialog = app.page.getByRole("dialog", { name: "Settings" });
  await dialog.waitFor();
  return { app, dialog };
}

async function openAdvanced(answers: Record<string, FakeAnswer>) {
  const opened = await openSettings({ library_backups_info: { value: { directory: "/backups", lastBackup: null } }, ...answers });
  await opened.dialog.getByRole("tab", { name: "Advanced" }).click();
  return opened;
}

const feedbackOf = (app: OpenPage) => app.page.getByRole("dialog", { name: "Settings" }).locator("p[role=status]");

describe("settings dialog", () => {
  it.each(["light", "dark"] as const)("reopens on the tab shown last (%s)", async (scheme) => {
    const { app, dialog } = await openSettings({}, scheme);
    await dialog.getByText("Connected accounts and app-wide preferences.").waitFor();
    await app.screenshot(`settings-general-${scheme}`);
    await dialog.getByRole("tab", { name: "Advanced" }).click();
    await dialog.getByText("Backups of your tone library.").waitFor();
    await app.screenshot(`settings-advanced-${scheme}`);
    await dialog.getByRole("button", { name: "Close" }).click();
    await dialog.waitFor({ state: "detached" });
    await app.page.keyboard.press("Control+,");
    expect(await dialog.getByRole("tab", { name: "Advanced" }).getAttribute("aria-selected")).toBe("true");
  });

  it.each([
    { name: "a signed-in account with an e-mail", status: { ...signedOut, phase: "signedIn", isSignedIn: true, accountEmail: "ada@example.com" }, title: "ada@example.com", action: "Sign out" },
    { name: "a signed-in account without an e-mail", status: { ...signedOut, phase: "signedIn", isSignedIn: true }, title: "Signed in", action: "Sign out" },
    { name: "no account", status: signedOut, title: "Not signed in", action: "Sign in" },
  ])("the account row shows $name", async ({ status, title, action }) => {
    const { dialog } = await openSettings({ pg_status: { value: status } });
    await dialog.getByRole("button", { name: action }).waitFor();
    expect(await dialog.locator("[data-slot=account-title]").textContent()).toBe(title);
  });

  it("shows a spinner while the session is restored", async () => {
    const { dialog } = await openSettings({ pg_status: { value: { ...signedOut, phase: "restoring", isRestoring: true } } });
    await dialog.getByRole("status", { name: "Checking Parrow Gate session" }).waitFor();
  });
});

describe("backups", () => {
  it("keeps Back Up Now disabled for an empty library but not the restore", async () => {
    const { dialog } = await openAdvanced({ library_status: libraryOf(0) });
    await dialog.getByText("Never").waitFor();
    expect(await dialog.getByRole("button", { name: "Back Up Now" }).isDisabled()).toBe(true);
    expect(await dialog.getByRole("button", { name: "Select Backup to Restore…" }).isDisabled()).toBe(false);
  });

  it.each([
    { name: "a written backup", answer: { value: { kind: "written", tones: 12 } }, message: "Backed up 12 tones.", error: false },
    { name: "an unchanged library", answer: { value: { kind: "unchanged" } }, message: "Your library hasn't changed since the last backup.", error: false },
    { name: "a failed backup", answer: { value: { kind: "failed", message: "The backups folder is read-only." } }, message: "The backups folder is read-only.", error: true },
    { name: "a failing command", answer: { error: "disk full" }, message: "Couldn't write the backup. Check free disk space and try again.", error: true },
  ])("Back Up Now reports $name", async ({ answer, message, error }) => {
    const { app, dialog } = await openAdvanced({ library_status: libraryOf(12), library_back_up_now: { hold: true } });
    const button = dialog.getByRole("button", { name: "Back Up Now" });
    await expect.poll(() => button.isDisabled()).toBe(false);
    const asked = (await app.calls("library_backups_info")).length;
    await button.click();
    await expect.poll(() => button.isDisabled()).toBe(true);
    expect(await dialog.getByRole("button", { name: "Select Backup to Restore…" }).isDisabled()).toBe(true);
    await app.release("library_back_up_now", answer as FakeAnswer);
    await expect.poll(() => feedbackOf(app).textContent()).toBe(message);
    expect(await feedbackOf(app).getAttribute("class")).toContain(error ? "text-destructive" : "text-muted-foreground");
    expect(await button.isDisabled()).toBe(false);
    // The last backup is asked again after every attempt.
    await expect.poll(async () => (await app.calls("library_backups_info")).length).toBe(asked + 1);
  });

  it("a cancelled file picker shows no confirmation and no feedback", async () => {
    const { app, dialog } = await openAdvanced({ library_pick_backup: { value: null } });
    await dialog.getByRole("button", { name: "Select Backup to Restore…" }).click();
    await expect.poll(async () => (await app.calls("library_pick_backup")).length).toBe(1);
    expect(await app.page.getByRole("alertdialog").count()).toBe(0);
    expect(await feedbackOf(app).count()).toBe(0);
  });

  it("a backup without a date shows its name in Last Backup and the confirmation", async () => {
    const { app, dialog } = await openAdvanced({
      library_backups_info: { value: { directory: "/backups", lastBackup: undatedBackup } },
      library_pick_backup: { value: undatedBackup },
    });
    await expect.poll(() => dialog.locator("[data-slot=last-backup]").textContent()).toBe("before-import");
    await dialog.getByRole("button", { name: "Select Backup to Restore…" }).click();
    const confirmation = app.page.getByRole("alertdialog");
    expect(await confirmation.getByRole("heading").textContent()).toBe("Restore the backup from before-import?");
    await confirmation.getByRole("button", { name: "Cancel" }).click();
    await confirmation.waitFor({ state: "detached" });
    expect(await app.calls("library_restore_backup")).toEqual([]);
  });

  it.each([
    { name: "1 tone and 1 category", answer: { value: { tonesRestored: 1, categoriesRestored: 1 } }, message: "Restored 1 tone and 1 category." },
    { name: "plural counts", answer: { value: { tonesRestored: 0, categoriesRestored: 3 } }, message: "Restored 0 tones and 3 categories." },
    { name: "a failure with a text", answer: { error: "That file is not a backup." }, message: "That file is not a backup." },
  ])("Replace Library reports $name", async ({ answer, message }) => {
    const dated = { path: "/backups/b.json", name: "b", date: 1_700_000_000 };
    const { app } = await openAdvanced({ library_pick_backup: { value: dated }, library_restore_backup: answer as FakeAnswer });
    await app.page.getByRole("button", { name: "Select Backup to Restore…" }).click();
    await app.page.getByRole("alertdialog").getByRole("button", { name: "Replace Library" }).click();
    await expect.poll(() => feedbackOf(app).textContent()).toBe(message);
    expect(await app.calls("library_restore_backup")).toEqual([{ cmd: "library_restore_backup", args: { path: "/backups/b.json" } }]);
  });
});

describe("sign-in", () => {
  async function openSignIn(status: object, answers: Record<string, FakeAnswer> = {}, colorScheme: "light" | "dark" = "light") {
    const { app, dialog } = await openSettings({ pg_status: { value: status }, ...answers }, colorScheme);
    await dialog.getByRole("button", { name: "Sign in" }).click();
    const signIn = app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" });
    await signIn.waitFor();
    return { app, signIn };
  }

  const focusedLabel = (app: OpenPage) =>
    app.page.evaluate(() => document.activeElement?.closest("label")?.firstChild?.textContent ?? null);

  it.each([
    { name: "a remembered e-mail focuses the password", remembered: "ada@example.com", focused: "Password" },
    { name: "no remembered e-mail focuses the e-mail", remembered: null, focused: "Email" },
  ])("$name", async ({ remembered, focused }) => {
    const { app, signIn } = await openSignIn({ ...signedOut, rememberedEmail: remembered });
    await expect.poll(() => focusedLabel(app)).toBe(focused);
    expect(await signIn.getByLabel("Email").inputValue()).toBe(remembered ?? "");
  });

  it.each([
    { name: "a blank e-mail", email: "   ", password: "secret", enabled: false },
    { name: "an empty password", email: "ada@example.com", password: "", enabled: false },
    { name: "both filled in", email: "ada@example.com", password: "secret", enabled: true },
  ])("Log In with $name is enabled: $enabled", async ({ email, password, enabled }) => {
    const { signIn } = await openSignIn(signedOut);
    await signIn.getByLabel("Email").fill(email);
    await signIn.getByLabel("Password").fill(password);
    expect(await signIn.getByRole("button", { name: "Log In" }).isEnabled()).toBe(enabled);
  });

  it.each(["light", "dark"] as const)("signs in with the e-mail as typed and closes on success (%s)", async (scheme) => {
    const { app, signIn } = await openSignIn(signedOut, { pg_log_in: { value: true } }, scheme);
    await signIn.getByLabel("Email").fill("Ada@Example.com");
    await signIn.getByLabel("Password").fill("secret");
    await app.screenshot(`sign-in-${scheme}`);
    await signIn.getByLabel("Password").press("Enter");
    await signIn.waitFor({ state: "detached" });
    expect(await app.calls("pg_log_in")).toEqual([{ cmd: "pg_log_in", args: { email: "Ada@Example.com", password: "secret" } }]);
  });

  it("a refused sign-in stays open with the core's sentence", async () => {
    const { app, signIn } = await openSignIn(signedOut, { pg_log_in: { value: false } });
    await signIn.getByLabel("Email").fill("ada@example.com");
    await signIn.getByLabel("Password").fill("wrong");
    await signIn.getByRole("button", { name: "Log In" }).click();
    await app.emit("pg:auth", { ...signedOut, error: "Wrong e-mail or password." });
    await signIn.getByText("Wrong e-mail or password.").waitFor();
    expect(await signIn.isVisible()).toBe(true);
  });

  it("shows a spinner in Log In and disables it while a sign-in runs", async () => {
    const { app, signIn } = await openSignIn(signedOut);
    await signIn.getByLabel("Email").fill("ada@example.com");
    await signIn.getByLabel("Password").fill("secret");
    await app.emit("pg:auth", { ...signedOut, phase: "signingIn", isSigningIn: true });
    const logIn = signIn.getByRole("button", { name: "Log In" });
    await expect.poll(() => logIn.isDisabled()).toBe(true);
    expect(await logIn.locator("[data-slot=spinner]").count()).toBe(1);
  });
});

describe("diagnostics", () => {
  it("follows the upload with one toast: sending, then the reference", async () => {
    const app = await openPage({ answers: { upload_diagnostics: { hold: true } } });
    await app.page.getByRole("button", { name: "Account" }).click();
    await app.page.getByRole("menuitem", { name: "Send Diagnostics" }).click();
    await app.page.getByText("Sending diagnostics…").waitFor();
    await app.release("upload_diagnostics", { value: "ref-42" });
    await app.page.getByText("Diagnostics sent.").waitFor();
    await app.page.getByText("Reference: ref-42").waitFor();
    expect(await app.page.getByText("Sending diagnostics…").count()).toBe(0);
  });

  it("shows the core's failure text", async () => {
    const app = await openPage({ answers: { upload_diagnostics: { error: "Logs were sent a moment ago." } } });
    await app.page.getByRole("button", { name: "Account" }).click();
    await app.page.getByRole("menuitem", { name: "Send Diagnostics" }).click();
    await app.page.getByText("Logs were sent a moment ago.").waitFor();
  });
});
