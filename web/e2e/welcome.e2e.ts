import { describe, expect, it } from "vitest";
import { argsOf, navItem, tonePayload } from "./ampFixture";
import { openPage, pauseClock, type OpenOptions, type OpenPage } from "./fixture";
import { toasts } from "./libraryPage";

const signedIn = {
  phase: "signedIn",
  isSignedIn: true,
  isRestoring: false,
  isSigningIn: false,
  accountEmail: "ana@example.com",
  fullName: "Ana",
  rememberedEmail: null,
  error: null,
};

const dialog = (app: OpenPage) => app.page.getByRole("dialog");
const step = (app: OpenPage) => app.page.locator("[data-slot=welcome-step]").getAttribute("data-step");
const stored = (app: OpenPage, key: string) => app.page.evaluate((name) => localStorage.getItem(name), key);
const button = (app: OpenPage, name: string) => app.page.getByRole("button", { name, exact: true });
const checklistText = (app: OpenPage) => app.page.locator("[data-slot=checklist]").innerText();

async function openFirstRun(options: OpenOptions = {}) {
  const app = await openPage({ firstRun: true, ...options });
  await dialog(app).waitFor();
  return app;
}

const toPlayStep = async (app: OpenPage) => {
  await button(app, "Get Started").click();
  await app.page.getByRole("button", { name: /Start playing right now/ }).click();
};

describe("welcome dialog", () => {
  it.each(["light", "dark"] as const)("opens on empty storage with statistics on and the checklist at 0/3 (%s)", async (colorScheme) => {
    const app = await openFirstRun({ colorScheme });
    expect(await app.page.getByRole("checkbox", { name: "Share anonymous statistics" }).getAttribute("aria-checked")).toBe("true");
    expect(await dialog(app).innerText()).toContain("This computer should be the only device connected to the Durud.");
    expect(await checklistText(app)).toContain("0/3");
    await app.screenshot(`welcome-tips-${colorScheme}`);
    await button(app, "Get Started").click();
    await app.screenshot(`welcome-choose-${colorScheme}`);
    await app.page.getByRole("button", { name: /Start playing right now/ }).click();
    await app.screenshot(`welcome-play-${colorScheme}`);
  });

  it("Escape on the sign-in step finishes with the statistics choice and no start request", async () => {
    const app = await openFirstRun();
    await app.page.getByRole("checkbox", { name: "Share anonymous statistics" }).click();
    await button(app, "Get Started").click();
    await app.page.getByRole("button", { name: /Import my tones, then play/ }).click();
    expect(await step(app)).toBe("login");
    await app.page.keyboard.press("Escape");
    await dialog(app).waitFor({ state: "detached" });
    expect([await stored(app, "analytics_enabled"), await stored(app, "has_seen_welcome_tips")]).toEqual(["false", "true"]);
    expect(await app.calls("durud_start_scan")).toEqual([]);
    expect(await app.page.evaluate(() => document.querySelector("[data-slot=view]")?.getAttribute("data-view"))).toBe("library");
    await app.page.reload();
    await app.page.locator("[data-slot=top-bar]").waitFor();
    expect(await dialog(app).count()).toBe(0);
  });

  it.each([
    { name: "Maybe later", close: (app: OpenPage) => button(app, "Maybe later").click() },
    // Clear of the resize edges, which lie over the dialog as part of the window.
    { name: "a click outside", close: (app: OpenPage) => app.page.mouse.click(20, 700) },
  ])("$name finishes it", async ({ close }) => {
    const app = await openFirstRun();
    await button(app, "Get Started").click();
    await close(app);
    await dialog(app).waitFor({ state: "detached" });
    expect([await stored(app, "analytics_enabled"), await stored(app, "has_seen_welcome_tips")]).toEqual(["true", "true"]);
  });

  it("signed in, importing skips the sign-in; Learn how opens the help page; the import is requested", async () => {
    const app = await openFirstRun({ colorScheme: "dark", answers: { pg_status: { value: signedIn } } });
    await button(app, "Get Started").click();
    await app.page.getByRole("button", { name: /Import my tones, then play/ }).click();
    expect(await step(app)).toBe("import");
    await app.screenshot("welcome-import-dark");
    await button(app, "Learn how").click();
    expect((await app.calls("plugin:opener|open_url")).map((call) => call.args)).toEqual([{ url: "https://brindmoor.com/help/import-from-phone" }]);
    await button(app, "Import and start playing").click();
    await dialog(app).waitFor({ state: "detached" });
    expect(await app.calls("durud_start_scan")).toEqual([]);
  });

  it.each(["light", "dark"] as const)("signed out, importing asks for a sign-in first, then goes on to the import (%s)", async (colorScheme) => {
    const signedOut = { ...signedIn, phase: "signedOut", isSignedIn: false, accountEmail: null, fullName: null };
    const app = await openFirstRun({ colorScheme, answers: { pg_status: { value: signedOut }, pg_log_in: { value: true } } });
    await button(app, "Get Started").click();
    await app.page.getByRole("button", { name: /Import my tones, then play/ }).click();
    expect(await step(app)).toBe("login");
    const logIn = button(app, "Log In");
    await logIn.waitFor();
    expect(await logIn.isDisabled()).toBe(true);
    await app.page.getByLabel("Email").fill("ana@example.com");
    await app.page.getByLabel("Password").fill("secret");
    expect(await logIn.isDisabled()).toBe(false);
    await app.screenshot(`welcome-login-${colorScheme}`);
    await logIn.click();
    await expect.poll(() => step(app)).toBe("import");
    expect(await argsOf(app, "pg_log_in")).toEqual([{ email: "ana@example.com", password: "secret" }]);
    await app.screenshot(`welcome-import-${colorScheme}`);
  });

  it("Start scanning waits for the box, then shows the Durud view and scans", async () => {
    const app = await openFirstRun();
    await toPlayStep(app);
    expect(await button(app, "Start scanning").isDisabled()).toBe(true);
    await app.page.getByRole("checkbox").click();
    await button(app, "Start scanning").click();
    await dialog(app).waitFor({ state: "detached" });
    expect(await app.calls("durud_start_scan")).toHaveLength(1);
    expect(await navItem(app, "amp").getAttribute("data-active")).toBe("true");
  });

  it("Start scanning with an amp already linked keeps its board and does not scan", async () => {
    const app = await openFirstRun();
    await app.emit("durud:connection-phase", "connected");
    await app.emit("durud:tone-reported", tonePayload("Warm"));
    await toPlayStep(app);
    await app.page.getByRole("checkbox").click();
    await button(app, "Start scanning").click();
    await app.page.locator("[data-slot=board]").waitFor();
    expect(await app.calls("durud_start_scan")).toEqual([]);
  });
});

describe("checklist", () => {
  const withChecklist = (value: string) => ({ storage: { onboarding_checklist_v1: value } });

  it("a stored text \"true\" counts as not ticked", async () => {
    const app = await openPage(withChecklist('{"durud":"true","tones":true,"browse":false}'));
    expect(await checklistText(app)).toContain("1/3");
    expect(await app.page.locator("[data-slot=checklist-item][data-ticked=true]").innerText()).toBe("Import your Parrow Gate tones");
  });

  it("the last tick shows Congrats! for 2600 ms, and it stays gone after a reload", async () => {
    const app = await openPage(withChecklist('{"durud":false,"tones":true,"browse":true}'));
    await pauseClock(app);
    await app.emit("durud:connection-phase", "connected");
    await expect.poll(() => checklistText(app)).toBe("Congrats!");
    await app.page.clock.runFor(2599);
    expect(await app.page.locator("[data-slot=checklist]").count()).toBe(1);
    await app.page.clock.runFor(1);
    await app.page.locator("[data-slot=checklist]").waitFor({ state: "detached" });
    await app.page.reload();
    await app.page.locator("[data-slot=top-bar]").waitFor();
    expect(await app.page.locator("[data-slot=checklist]").count()).toBe(0);
  });

  it("items act even when ticked; the cross dismisses; a collapsed sidebar or an open menu hides it", async () => {
    const app = await openPage(withChecklist('{"durud":true}'));
    await app.page.getByRole("button", { name: "Connect your Durud" }).click();
    expect(await navItem(app, "amp").getAttribute("data-active")).toBe("true");
    await app.page.getByRole("button", { name: "Search for a tone in Browse" }).click();
    expect(await navItem(app, "browse").getAttribute("data-active")).toBe("true");
    await app.page.keyboard.press("Control+b");
    await app.page.locator("[data-slot=checklist]").waitFor({ state: "detached" });
    await app.page.keyboard.press("Control+b");
    await app.page.locator("[data-slot=checklist]").waitFor();
    await app.page.getByRole("button", { name: "Help" }).click();
    await app.page.locator("[data-slot=checklist]").waitFor({ state: "detached" });
    await app.page.keyboard.press("Escape");
    await button(app, "Dismiss getting started").click();
    await app.page.locator("[data-slot=checklist]").waitFor({ state: "detached" });
    expect(JSON.parse((await stored(app, "onboarding_checklist_v1"))!)).toMatchObject({ dismissed: true, durud: true });
  });
});

describe("requests handed to the views", () => {
  const imported = { value: { kind: "imported", vault: 3, alreadyInLibrary: 4, favorites: 2 } };
  const importCalls = async (app: OpenPage) => (await app.calls("library_import_from_tonevault")).length;

  it("signed in, the welcome's import runs in the Library once", async () => {
    const app = await openFirstRun({ answers: { pg_status: { value: signedIn }, library_import_from_tonevault: imported } });
    await button(app, "Get Started").click();
    await app.page.getByRole("button", { name: /Import my tones, then play/ }).click();
    await button(app, "Import and start playing").click();
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
    await navItem(app, "browse").click();
    await navItem(app, "library").click();
    expect(await importCalls(app)).toBe(1);
  });

  const restoring = { ...signedIn, phase: "restoring", isSignedIn: false, isRestoring: true, accountEmail: null, fullName: null };
  it.each([
    { name: "comes late", first: { hold: true } as const, known: (app: OpenPage) => app.release("pg_status", { value: signedIn }) },
    { name: "is still being restored", first: { value: restoring }, known: (app: OpenPage) => app.emit("pg:auth", signedIn) },
  ])("the checklist's import from Browse shows the Library and imports once the sign-in status that $name is known", async ({ first, known }) => {
    const app = await openPage({ answers: { pg_status: first, library_import_from_tonevault: imported } });
    await navItem(app, "browse").click();
    await app.page.locator("[data-slot=view][data-view=browse]").waitFor();
    await app.page.locator("[data-slot=checklist-item]", { hasText: "Import your Parrow Gate tones" }).click();
    await app.page.locator("[data-slot=view][data-view=library]").waitFor({ timeout: 5000 });
    expect(await importCalls(app)).toBe(0);
    await known(app);
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
    expect(await importCalls(app)).toBe(1);
    expect(await app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" }).count()).toBe(0);
  });

  it("the checklist's import waits in sight while the account is restored; left behind it is dropped, and a new click counts", async () => {
    const app = await openPage({ answers: { pg_status: { value: restoring }, library_import_from_tonevault: imported } });
    const importButton = app.page.locator("[data-slot=view][data-view=library]").getByRole("button", { name: /Import/ });
    const importFromChecklist = async () => {
      await app.page.locator("[data-slot=checklist-item]", { hasText: "Import your Parrow Gate tones" }).click();
      await app.page.locator("[data-slot=view][data-view=library]").waitFor();
    };
    const shownAsWaiting = async () => [await importButton.innerText(), await importButton.isDisabled()];
    const waiting = ["Importing Library & Favorites...", true];

    await importFromChecklist();
    expect(await shownAsWaiting()).toEqual(waiting);
    expect(await app.page.getByRole("button", { name: "More tone actions" }).getByRole("status", { name: "Loading" }).count()).toBe(1);

    await navItem(app, "browse").click();
    await importFromChecklist();
    expect(await shownAsWaiting()).toEqual(waiting);

    await navItem(app, "browse").click();
    // Restored: the core answers the new status from now on, and tells the page.
    await app.page.evaluate((status) => {
      window.__fakeBridge!.answers.pg_status = { value: status };
    }, signedIn);
    await app.emit("pg:auth", signedIn);
    await navItem(app, "library").click();
    expect(await shownAsWaiting()).toEqual(["Import Library & Favorites", false]);
    expect(await importCalls(app)).toBe(0);

    await importFromChecklist();
    await toasts(app, "Imported 5 new tones. 4 already in Brindmoor.").waitFor();
    expect(await importCalls(app)).toBe(1);
  });

  it.each([760, 767])("at %i px the checklist's import closes the sidebar panel for the sign-in dialog", async (width) => {
    const signedOut = { ...signedIn, phase: "signedOut", isSignedIn: false, accountEmail: null, fullName: null };
    const app = await openPage({ viewport: { width, height: 720 }, answers: { pg_status: { value: signedOut } } });
    await app.page.getByRole("button", { name: "Toggle Sidebar" }).first().click();
    await app.page.getByRole("dialog", { name: "Sidebar" }).locator("[data-slot=checklist-item]", { hasText: "Import your Parrow Gate tones" }).click();
    await app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" }).waitFor();
    // The dialog hides the rest of the page from the accessibility tree, so the panel is found by its mark.
    const panelState = () => app.page.evaluate(() => document.querySelector("[data-slot=sidebar][data-narrow=true]")?.getAttribute("data-state") ?? "gone");
    expect(await panelState()).not.toBe("open");
  });
});
