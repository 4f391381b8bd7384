// One browser per test file, one fresh context per test; a console error or a
// policy violation in the page fails the test that caused it.
import { mkdirSync } from "node:fs";
import { chromium, type Browser, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { installFakeBridge, type FakeAnswer } from "./fakeBridge";
import { startPageServer, type PageServer } from "./pageServer";
import { screenshotDir } from "./paths";

export const WINDOW = { width: 980, height: 720 };

const emptyLibrary = { tones: [], categories: [], recents: [], sort: "lastUpdated", lastError: null };

export interface OpenOptions {
  answers?: Record<string, FakeAnswer>;
  storage?: Record<string, string>;
  withBridge?: boolean;
  userAgent?: string;
  viewport?: { width: number; height: number };
  colorScheme?: "light" | "dark";
  /** Leaves the welcome flag unset, so that the welcome dialog opens. */
  firstRun?: boolean;
  /** A script run in the page before its own scripts, as a test's probe. */
  beforePage?: () => void;
}

export interface OpenPage {
  page: Page;
  calls(cmd?: string): Promise<{ cmd: string; args: Record<string, unknown> }[]>;
  emit(event: string, payload: unknown): Promise<void>;
  release(cmd: string, answer: FakeAnswer): Promise<void>;
  screenshot(name: string): Promise<void>;
}

let browser: Browser;
let server: PageServer;
const errors: string[] = [];
const open: Page[] = [];

beforeAll(async () => {
  browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  server = await startPageServer();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

afterEach(async () => {
  await Promise.all(open.splice(0).map((page) => page.context().close()));
  const seen = errors.splice(0);
  expect(seen, "console errors in the page").toEqual([]);
});

export async function openPage(options: OpenOptions = {}): Promise<OpenPage> {
  const context = await browser.newContext({
    viewport: options.viewport ?? WINDOW,
    colorScheme: options.colorScheme ?? "light",
    ...(options.userAgent ? { userAgent: options.userAgent } : {}),
  });
  const page = await context.newPage();
  open.push(page);
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  await page.clock.install();
  if (options.beforePage) await page.addInitScript(options.beforePage);
  await page.addInitScript(installFakeBridge, {
    answers: { library_status: { value: emptyLibrary }, ...options.answers },
    storage: { ...(options.firstRun ? {} : { has_seen_welcome_tips: "true" }), ...options.storage },
    withBridge: options.withBridge ?? true,
  });
  await page.goto(`${server.origin}/index.html`);
  await page.locator("[data-slot=top-bar]").waitFor();

  return {
    page,
    calls: async (cmd) => {
      const calls = await page.evaluate(() => window.__fakeBridge?.calls ?? []);
      return cmd ? calls.filter((call) => call.cmd === cmd) : calls;
    },
    emit: (event, payload) =>
      page.evaluate(([name, json]) => window.__brindmoorEvent?.(name, json), [event, JSON.stringify(payload)] as const),
    release: (cmd, answer) => page.evaluate(([name, value]) => window.__fakeBridge?.release(name, value), [cmd, answer] as const),
    async screenshot(name) {
      mkdirSync(screenshotDir, { recursive: true });
      await page.screenshot({ path: `${screenshotDir}/${name}.png` });
    },
  };
}

/** Stops the page's clock, so that its timers run only when the test moves time on. */
export async function pauseClock(app: OpenPage) {
  // The pause is aimed a moment ahead of the page's time, which runs on until the pause
  // arrives: on a busy machine it can pass the mark first. The failed pause has stopped
  // the clock all the same, so a second aim from its standing time always lands.
  for (let attempt = 1; ; attempt++) {
    const now = await app.page.evaluate(() => Date.now());
    try {
      await app.page.clock.pauseAt(now + 1000);
      return;
    } catch (error) {
      if (attempt > 1 || !String(error).includes("Cannot fast-forward to the past")) throw error;
    }
  }
}
