import { describe, expect, it } from "vitest";
import { pauseClock, type OpenPage } from "./fixture";
import { library, signedOut, userTone } from "./libraryData";
import { openLibrary, selectTones, toasts, toneMenu } from "./libraryPage";

const LINK = "https://brindmoor.com/tones/Ab12Cd34Ef56";

describe("sharing", () => {
  it.each(["light", "dark"] as const)("two tones ask for a collection name and share a tone collection (%s)", async (scheme) => {
    const app = await openLibrary({ share_tone: { value: LINK } }, {}, scheme);
    await selectTones(app, "Amber Drive", "Blue Clean");
    await app.page.locator("[data-slot=bulk-bar]").getByRole("button", { name: "Share" }).click();
    const dialog = app.page.getByRole("dialog", { name: "Share 2 Tones" });
    expect(await dialog.textContent()).toContain("Anyone with the link can open these tones in Brindmoor.");
    const create = dialog.getByRole("button", { name: "Create Link" });
    expect(await create.isDisabled()).toBe(true);
    const name = dialog.getByRole("textbox", { name: "Collection name" });
    await name.fill("a".repeat(120));
    expect(await name.inputValue()).toHaveLength(100);
    await name.fill("  Warm Set ");
    await create.click();
    await dialog.getByRole("textbox", { name: "Share link" }).waitFor();
    expect(await dialog.getByRole("textbox", { name: "Share link" }).inputValue()).toBe(LINK);
    await app.screenshot(`share-dialog-${scheme}`);
    const [share] = await app.calls("share_tone");
    expect(share.args.id).toMatch(/^[0-9A-Za-z]{12}$/);
    expect(share.args).toMatchObject({ name: "Warm Set", tones: [{ name: "Amber Drive" }, { name: "Blue Clean" }] });
    await dialog.getByRole("button", { name: "Share on X" }).click();
    await expect.poll(() => app.calls("plugin:opener|open_url")).toHaveLength(1);
    const [opened] = await app.calls("plugin:opener|open_url");
    expect(opened.args.url).toBe(`https://x.com/intent/tweet?text=Check%20out%20the%20%22Warm%20Set%22%20tone%20collection%20on%20Brindmoor&url=${encodeURIComponent(LINK)}`);
  });

  it("a single tone is shared at once under its name; Try Again sends a new id", async () => {
    const app = await openLibrary({ share_tone: { error: "Could not create the share link. Check your internet connection and try again." } });
    await toneMenu(app, "Glass Tone", "Share…");
    const dialog = app.page.getByRole("dialog", { name: "Share “Glass Tone”" });
    await dialog.getByText("Could not create the share link. Check your internet connection and try again.").waitFor();
    await dialog.getByRole("button", { name: "Try Again" }).click();
    await expect.poll(() => app.calls("share_tone")).toHaveLength(2);
    const [first, second] = await app.calls("share_tone");
    expect(first.args.name).toBe("Glass Tone");
    expect(second.args.name).toBe("Glass Tone");
    expect(second.args.id).not.toBe(first.args.id);
  });

  it("signed out, offers Sign In instead of Try Again and shares once signed in", async () => {
    const signInFirst = "Sign in to your Parrow Gate account to share tones.";
    const app = await openLibrary({ pg_status: { value: signedOut }, share_tone: { error: signInFirst }, pg_log_in: { value: true } });
    await toneMenu(app, "Glass Tone", "Share…");
    const dialog = app.page.getByRole("dialog", { name: "Share “Glass Tone”" });
    await dialog.getByText(signInFirst).waitFor();
    expect(await dialog.getByRole("button", { name: "Try Again" }).count()).toBe(0);
    await app.page.evaluate((link) => {
      window.__fakeBridge!.answers.share_tone = { value: link };
    }, LINK);
    await dialog.getByRole("button", { name: "Sign In" }).click();
    const signIn = app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" });
    await signIn.getByLabel("Email").fill("ann@example.com");
    await signIn.getByLabel("Password").fill("secret");
    await signIn.getByRole("button", { name: "Log In" }).click();
    await signIn.waitFor({ state: "detached" });
    expect(await dialog.getByRole("textbox", { name: "Share link" }).inputValue()).toBe(LINK);
    expect(await app.calls("share_tone")).toHaveLength(2);
  });

  describe("a sign-in asked for by a signed-out share", () => {
    const signInFirst = "Sign in to your Parrow Gate account to share tones.";

    /** A failed signed-out share, then Log In pressed with the core's answer held. */
    async function logInHeld(app: OpenPage, presses = 1) {
      await toneMenu(app, "Glass Tone", "Share…");
      const sheet = app.page.getByRole("dialog", { name: "Share “Glass Tone”" });
      await sheet.getByText(signInFirst).waitFor();
      await app.page.evaluate((link) => {
        window.__fakeBridge!.answers.share_tone = { value: link };
      }, LINK);
      await sheet.getByRole("button", { name: "Sign In" }).click();
      const signIn = app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" });
      await signIn.getByLabel("Email").fill("ann@example.com");
      await signIn.getByLabel("Password").fill("secret");
      for (let press = 0; press < presses; press++) await signIn.getByRole("button", { name: "Log In" }).click();
      return { sheet, signIn };
    }

    const openSignedOut = () => openLibrary({ pg_status: { value: signedOut }, share_tone: { error: signInFirst }, pg_log_in: { hold: true } });

    it.each([
      { name: "Cancel", leave: (app: OpenPage) => app.page.getByRole("button", { name: "Cancel" }).click() },
      { name: "Escape", leave: (app: OpenPage) => app.page.keyboard.press("Escape") },
      {
        name: "Cancel and closing the share sheet",
        leave: async (app: OpenPage) => {
          await app.page.getByRole("button", { name: "Cancel" }).click();
          await app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" }).waitFor({ state: "detached" });
          await app.page.keyboard.press("Escape");
          await app.page.locator("[data-slot=share-dialog]").waitFor({ state: "detached" });
        },
      },
    ])("left by $name, creates no link when the log-in then succeeds", async ({ leave }) => {
      const app = await openSignedOut();
      await logInHeld(app);
      await expect.poll(() => app.calls("pg_log_in")).toHaveLength(1);
      await leave(app);
      await app.release("pg_log_in", { value: true });
      // The answer's callbacks run before the page takes its next task, which reads the calls.
      expect(await app.calls("share_tone")).toHaveLength(1);
    });

    it("Log In pressed twice before the core reports signing in creates one link", async () => {
      const app = await openSignedOut();
      const { sheet, signIn } = await logInHeld(app, 2);
      await app.release("pg_log_in", { value: true });
      await signIn.waitFor({ state: "detached" });
      expect(await sheet.getByRole("textbox", { name: "Share link" }).inputValue()).toBe(LINK);
      expect([(await app.calls("pg_log_in")).length, (await app.calls("share_tone")).length]).toEqual([1, 2]);
    });
  });

  it("refuses more than 20 tones without opening the dialog", async () => {
    const many = Array.from({ length: 21 }, (_, index) => userTone(`m${index}`, `Tone ${String(index).padStart(2, "0")}`, null));
    const app = await openLibrary({ library_status: { value: library({ tones: many }) } });
    await selectTones(app, "Tone 00");
    await app.page.getByRole("button", { name: "Open Tone 20" }).click({ modifiers: ["Shift"] });
    await app.page.locator("[data-slot=bulk-bar]", { hasText: "21 selected" }).getByRole("button", { name: "Share" }).click();
    await toasts(app, "You can share up to 20 tones in one link.").waitFor();
    expect(await app.page.locator("[data-slot=share-dialog]").count()).toBe(0);
    expect(await app.calls("share_tone")).toHaveLength(0);
  });

  it("copy shows Copied for 2 s", async () => {
    const app = await openLibrary({ share_tone: { value: LINK } });
    await app.page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
    await toneMenu(app, "Glass Tone", "Share…");
    const dialog = app.page.getByRole("dialog", { name: "Share “Glass Tone”" });
    await dialog.getByRole("button", { name: "Copy" }).waitFor();
    await pauseClock(app);
    await dialog.getByRole("button", { name: "Copy" }).click();
    await dialog.getByRole("button", { name: "Copied" }).waitFor();
    expect(await app.page.evaluate(() => navigator.clipboard.readText())).toBe(LINK);
    await app.page.clock.runFor(1900);
    expect(await dialog.getByRole("button", { name: "Copied" }).count()).toBe(1);
    await app.page.clock.runFor(100);
    await dialog.getByRole("button", { name: "Copy" }).waitFor();
  });
});
