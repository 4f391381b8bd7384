// Opening the page on the Library view with the test library, and the handles the tests use.
import type { Locator } from "playwright-core";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, type OpenPage } from "./fixture";
import { library, signedIn } from "./libraryData";

export async function openLibrary(answers: Record<string, FakeAnswer> = {}, storage: Record<string, string> = {}, colorScheme?: "light" | "dark") {
  const app = await openPage({
    answers: { library_status: { value: library() }, pg_status: { value: signedIn }, ...answers },
    storage,
    colorScheme,
  });
  await app.page.locator("[data-slot=tone-list]").waitFor();
  return app;
}

export const card = (app: OpenPage, name: string): Locator => app.page.locator("[data-slot=tone-card]", { hasText: name });
export const openTone = (app: OpenPage, name: string) => app.page.getByRole("button", { name: `Open ${name}`, exact: true });
export const rail = (app: OpenPage, label: string) => app.page.locator("[data-slot=library-rail]", { hasText: label });
export const toasts = (app: OpenPage, text: string) => app.page.locator("[data-sonner-toast]", { hasText: text });

export async function selectTones(app: OpenPage, ...names: string[]) {
  for (const name of names) await card(app, name).getByRole("button", { name: "Select tone" }).click();
}

export async function toneMenu(app: OpenPage, name: string, item: string) {
  await card(app, name).getByRole("button", { name: "Tone actions" }).click();
  await app.page.getByRole("menuitem", { name: item, exact: true }).click();
}

/** Makes closing dialogs take a minute to fade out, so a test can read what they show meanwhile. */
export const slowDialogClosing = (app: OpenPage) => app.page.addStyleTag({ content: "[data-state=closed] { animation-duration: 60s !important; }" });
export const closingConfirmation = (app: OpenPage) => app.page.locator("[data-slot=confirm-dialog-content][data-state=closed]");

export const shownNames = (app: OpenPage) => app.page.locator("[data-slot=tone-name]").allTextContents();

export const callsOf = async (app: OpenPage, ...commands: string[]) =>
  (await app.calls()).filter((call) => commands.includes(call.cmd)).map((call) => [call.cmd, call.args] as const);


/** Reads a value until it passes the check, for at most 10 s; answers the last value read. */
export async function settled<T>(read: () => Promise<T>, check: (value: T) => boolean): Promise<T> {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const value = await read();
    if (check(value) || Date.now() > deadline) return value;
    await new Promise((resolve) => setImmediate(resolve));
  }
}

/** Moves a paused page clock on in 10 ms steps until the check passes; answers the time it took. */
export async function advanceUntil(app: OpenPage, check: () => Promise<boolean>, limitMs = 10_000): Promise<number> {
  let elapsed = 0;
  while (!(await check()) && elapsed < limitMs) {
    await app.page.clock.runFor(10);
    elapsed += 10;
  }
  return elapsed;
}
