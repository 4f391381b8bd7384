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

export const shownNames = (app: OpenPage) => app.page.locator("[data-slot=tone-name]").allTextContents();

export const callsOf = async (app: OpenPage, ...commands: string[]) =>
  (await app.calls()).filter((call) => commands.includes(call.cmd)).map((call) => [call.cmd, call.args] as const);

/** Stops the page's clock, so that its timers run only when the test moves time on. */
export async function pauseClock(app: OpenPage) {
  const now = await app.page.evaluate(() => Date.now());
  await app.page.clock.pauseAt(now + 1000);
}
