import { describe, expect, it } from "vitest";
import type { FakeAnswer } from "./fakeBridge";
import { openPage, pauseClock, type OpenPage } from "./fixture";
import { library, signedIn, signedOut } from "./libraryData";
import { advanceUntil, settled, toasts } from "./libraryPage";

const SIGN_IN_SENTENCE = "Sign in to your Parrow Gate account to browse ToneHarbor.";

const entry = (id: string, name: string, fields: Record<string, unknown> = {}) => ({
  id,
  name,
  category: "Blues",
  description: `${name} for slow blues`,
  creatorName: "Rae",
  imageUrl: null,
  numLikes: 1234,
  numDownloads: 15000,
  userLiked: false,
  activeEffects: ["Tremolo", "Plexi"],
  ...fields,
});

const entries = [
  entry("c1", "Texas Flood", { numDownloads: 1234, imageUrl: "https://images.example/c1.png" }),
  entry("c2", "Sky Blue", { imageUrl: "http://images.example/c2.png" }),
  entry("c3", "Low Rumble"),
];
const PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="9"><rect width="16" height="9" fill="#c84"/></svg>';
const page = (hasMore: boolean, tones: unknown[] = entries) => ({ value: { tones, hasMore } });

async function openBrowse(answers: Record<string, FakeAnswer> = {}, options: { paused?: boolean; colorScheme?: "light" | "dark" } = {}) {
  const app = await openPage({
    // Signed out, the account key is known from the start, so each page is asked for once.
    answers: { library_status: { value: library() }, pg_status: { value: signedOut }, browse_tones: page(false), ...answers },
    colorScheme: options.colorScheme,
  });
  await app.page.route("https://images.example/**", (route) =>
    route.request().url().endsWith("/broken.png") ? route.fulfill({ contentType: "image/png", body: "not a picture" }) : route.fulfill({ contentType: "image/svg+xml", body: PICTURE }),
  );
  if (options.paused) await pauseClock(app);
  await app.page.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
  await app.page.locator("[data-slot=view][data-view=browse]").waitFor();
  return app;
}

const requests = async (app: OpenPage) => (await app.calls("browse_tones")).map((call) => call.args as { page: number; keyword: string | null; pageSize: number });
const search = (app: OpenPage) => app.page.getByPlaceholder("Search 20,000+ tones...");
const cloudCard = (app: OpenPage, name: string) => app.page.locator("[data-slot=cloud-card]", { hasText: name });

/** Lets the first request after `sent` and the cache's three retries (1, 2 and 4 s apart) run. */
async function runRetries(app: OpenPage, sent: number) {
  expect(await settled(() => requests(app), (list) => list.length >= sent + 1)).toHaveLength(sent + 1);
  for (const [wait, count] of [[1000, sent + 2], [2000, sent + 3], [4000, sent + 4]]) {
    await app.page.clock.runFor(wait);
    expect(await settled(() => requests(app), (list) => list.length >= count)).toHaveLength(count);
  }
  await app.page.clock.runFor(50);
}

describe("browse search and pages", () => {
  it("sends one request 400 ms after the last key, for page 1", async () => {
    const app = await openBrowse({}, { paused: true });
    expect(await settled(() => requests(app), (list) => list.length >= 1)).toHaveLength(1);
    const [first] = await requests(app);
    expect(first).toMatchObject({ page: 1, keyword: null });
    await search(app).pressSequentially("blues");
    await app.page.clock.runFor(399);
    expect(await requests(app)).toHaveLength(1);
    await app.page.clock.runFor(1);
    expect(await settled(() => requests(app), (list) => list.length >= 2)).toHaveLength(2);
    expect((await requests(app))[1]).toEqual({ page: 1, keyword: "blues", pageSize: first.pageSize });
    expect(await app.page.evaluate(() => JSON.parse(localStorage.getItem("onboarding_checklist_v1") ?? "{}").browse)).toBe(true);
  });

  it("the checklist's Browse item opens Browse with the search field focused", async () => {
    const app = await openPage({ answers: { library_status: { value: library() }, pg_status: { value: signedOut }, browse_tones: page(false, []) } });
    await app.page.getByRole("button", { name: "Search for a tone in Browse" }).click();
    await app.page.locator("[data-slot=view][data-view=browse]").waitFor();
    await expect.poll(() => search(app).evaluate((field) => field === document.activeElement)).toBe(true);
  });

  it("blanks clear the keyword at once", async () => {
    const app = await openBrowse({ browse_tones: page(false, []) }, { paused: true });
    const empty = () => app.page.evaluate(() => document.querySelector("[data-slot=browse-empty]")?.textContent ?? null);
    await search(app).fill("blues");
    await advanceUntil(app, async () => (await empty()) === "No tones foundNothing matches “blues”.");
    await search(app).fill("  ");
    // Well under the debounce: only a change made at once shows this soon.
    expect(await advanceUntil(app, async () => (await empty()) === "No tones found", 300)).toBeLessThan(300);
  });

  it("a resize sends nothing until the size has been still for 200 ms", async () => {
    const app = await openBrowse({}, { paused: true });
    expect(await settled(() => requests(app), (list) => list.length >= 1)).toHaveLength(1);
    // Resize notices come with the page's next rendering, in real time: the clock moves only once the
    // view's own observer (registered before this one, so told first) has seen the new size.
    await app.page.evaluate(() => {
      const results = document.querySelector("[data-slot=browse-results]")!;
      const startWidth = results.clientWidth;
      new ResizeObserver(() => {
        if (results.clientWidth !== startWidth) document.body.dataset.resultsResized = "true";
      }).observe(results);
    });
    await app.page.setViewportSize({ width: 1500, height: 1000 });
    await expect.poll(() => app.page.evaluate(() => document.body.dataset.resultsResized)).toBe("true");
    await app.page.clock.runFor(199);
    expect(await requests(app)).toHaveLength(1);
    await app.page.clock.runFor(200);
    expect(await settled(() => requests(app), (list) => list.length >= 2)).toHaveLength(2);
    const [first, second] = await requests(app);
    expect(second.page).toBe(1);
    expect(second.pageSize).toBeGreaterThan(first.pageSize);
  });

  it("page 3 with more fetches 2 and 4 ahead; going back to 2 sends nothing", async () => {
    const app = await openBrowse({ browse_tones: page(true) });
    const next = app.page.getByRole("button", { name: "Next page" });
    await next.click();
    await app.page.getByText("Page 2").waitFor();
    await expect.poll(async () => (await requests(app)).map((request) => request.page)).toContain(3);
    await next.click();
    await app.page.getByText("Page 3").waitFor();
    await expect.poll(async () => (await requests(app)).map((request) => request.page)).toContain(4);
    const pages = (await requests(app)).map((request) => request.page);
    expect([...pages].sort()).toEqual([1, 2, 3, 4]);
    await app.page.getByRole("button", { name: "Previous page" }).click();
    await app.page.getByText("Page 2").waitFor();
    expect(await requests(app)).toHaveLength(4);
  });

  it("signed out, shows placeholders while retrying after 1, 2 and 4 s, then the core's sentence", async () => {
    const app = await openBrowse({ browse_tones: { error: SIGN_IN_SENTENCE } }, { paused: true });
    expect(await settled(() => requests(app), (list) => list.length >= 1)).toHaveLength(1);
    expect(await app.page.locator("[data-slot=cloud-placeholder]").count()).toBeGreaterThan(0);
    await app.screenshot("browse-loading-light");
    for (const [wait, count] of [[1000, 2], [2000, 3], [4000, 4]]) {
      await app.page.clock.runFor(wait - 1);
      expect(await requests(app)).toHaveLength(count - 1);
      await app.page.clock.runFor(1);
      expect(await settled(() => requests(app), (list) => list.length >= count)).toHaveLength(count);
    }
    await app.page.clock.runFor(50);
    const failure = app.page.locator("[data-slot=browse-error]");
    await failure.waitFor();
    await app.page.locator("[data-slot=sign-in-card]").waitFor();
    expect(await failure.textContent()).toContain(`Failed to Load${SIGN_IN_SENTENCE}`);
  });

  it("Retry after a failed refresh shows that it works until the cache's retries end", async () => {
    const app = await openBrowse();
    await cloudCard(app, "Texas Flood").waitFor();
    await pauseClock(app);
    // Page 1 goes stale after 5 minutes; coming back then refreshes it, and that fails.
    await app.page.clock.runFor(120_000);
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=library]").click();
    await app.page.clock.runFor(200_000);
    await app.page.evaluate((sentence) => {
      window.__fakeBridge!.answers.browse_tones = { error: sentence };
    }, SIGN_IN_SENTENCE);
    const before = (await requests(app)).length;
    await app.page.locator("[data-slot=sidebar-menu-button][data-view=browse]").click();
    await runRetries(app, before);
    const failure = app.page.locator("[data-slot=browse-error]");
    await failure.waitFor();
    const retry = failure.getByRole("button", { name: "Retry" });
    expect(await retry.isDisabled()).toBe(false);

    await retry.click();
    await app.page.clock.runFor(10); // the query cache tells the view on a timer
    expect(await retry.isDisabled()).toBe(true);
    expect(await retry.getAttribute("aria-busy")).toBe("true");
    await runRetries(app, before + 4);
    await expect.poll(() => retry.isDisabled()).toBe(false);
  });
});

describe("browse cards and details", () => {
  it("shows compact counts and only https pictures, lazily and without referrer", async () => {
    const app = await openBrowse();
    await cloudCard(app, "Texas Flood").waitFor();
    expect(await cloudCard(app, "Texas Flood").locator("[data-slot=downloads]").textContent()).toBe("1.2K");
    expect(await cloudCard(app, "Low Rumble").locator("[data-slot=downloads]").textContent()).toBe("15K");
    const picture = cloudCard(app, "Texas Flood").locator("img");
    expect(await picture.getAttribute("loading")).toBe("lazy");
    expect(await picture.getAttribute("referrerpolicy")).toBe("no-referrer");
    expect(await cloudCard(app, "Sky Blue").locator("img").count()).toBe(0);
    // The guitar is an icon, drawn without any emoji font.
    const placeholder = cloudCard(app, "Sky Blue").locator("[data-slot=picture-placeholder]");
    expect(await placeholder.locator("svg").count()).toBe(1);
    expect(await placeholder.textContent()).toBe("");
  });

  it("a picture that fails to load gives way to the guitar placeholder", async () => {
    const app = await openBrowse({ browse_tones: page(false, [entry("c9", "Lost Picture", { imageUrl: "https://images.example/broken.png" })]) });
    await cloudCard(app, "Lost Picture").locator("[data-slot=picture-placeholder] svg").waitFor({ timeout: 5000 });
    expect(await cloudCard(app, "Lost Picture").locator("img").count()).toBe(0);
    await app.screenshot("browse-picture-placeholder");
  });

  it("playing without an amp fetches no payload", async () => {
    const app = await openBrowse({ tone_payload: { value: null } });
    await cloudCard(app, "Texas Flood").click();
    expect(await app.calls("tone_payload")).toHaveLength(0);
    expect(await app.calls("durud_send_tone")).toHaveLength(0);
  });

  it("liking signed out opens the sign-in dialog and calls nothing", async () => {
    const app = await openBrowse({ tone_detail: { value: entries[2] } });
    await cloudCard(app, "Low Rumble").getByRole("button", { name: "Tone actions" }).click();
    await app.page.getByRole("menuitem", { name: "Show Details" }).click();
    await app.page.getByRole("button", { name: "Like tone" }).click();
    await app.page.getByRole("dialog", { name: "Sign in with Parrow Gate" }).waitFor();
    expect(await app.calls("like_tone")).toHaveLength(0);
  });

  it("a late detail answer is dropped", async () => {
    const app = await openBrowse({ tone_detail: { hold: true } });
    const openDetails = async (name: string) => {
      await cloudCard(app, name).getByRole("button", { name: "Tone actions" }).click();
      await app.page.getByRole("menuitem", { name: "Show Details" }).click();
    };
    await openDetails("Texas Flood");
    await app.page.keyboard.press("Escape");
    await openDetails("Low Rumble");
    const panel = app.page.locator("[data-slot=browse-details]");
    await app.page.locator("[data-slot=detail-loading]").waitFor();
    const release = (answer: unknown) => app.page.evaluate((value) => window.__fakeBridge?.releaseFirst("tone_detail", { value }), answer);
    const firstEntryCalls = (await app.calls("tone_detail")).filter((call) => call.args.id === "c1").length;
    for (let call = 0; call < firstEntryCalls; call += 1) await release({ ...entries[0], name: "Late Answer" });
    await app.release("tone_detail", { value: { ...entries[2], description: "Fresh detail" } });
    await expect.poll(() => panel.textContent()).toContain("Fresh detail");
    expect(await panel.textContent()).not.toContain("Late Answer");
  });

  it("likes and shows the new count", async () => {
    const app = await openBrowse({ pg_status: { value: signedIn }, tone_detail: { value: { ...entries[2], creatorThumbUrl: null } }, like_tone: { value: { success: true, numLikes: 1300 } } });
    await cloudCard(app, "Low Rumble").getByRole("button", { name: "Tone actions" }).click();
    await app.page.getByRole("menuitem", { name: "Show Details" }).click();
    await app.page.locator("[data-slot=detail-description]").waitFor();
    await app.screenshot("browse-details-light");
    await app.page.getByRole("button", { name: "Like tone" }).click();
    await app.page.getByRole("button", { name: "Unlike tone" }).waitFor();
    expect(await app.page.locator("[data-slot=like-count]").textContent()).toBe("1.3K");
    expect(await app.calls("like_tone")).toEqual([{ cmd: "like_tone", args: { id: "c3" } }]);
  });

  it("favouriting a tone not in the library saves it as a favourite", async () => {
    const app = await openBrowse({ tone_payload: { value: library().tones[0].payload }, library_save_cloud_tone: { value: library().tones[0] } });
    await cloudCard(app, "Texas Flood").getByRole("button", { name: "Favorite" }).click();
    await toasts(app, "Saved to your library").waitFor();
    const [save] = await app.calls("library_save_cloud_tone");
    expect(save.args).toMatchObject({ name: "Texas Flood", cloudId: "c1", cloudCategoryName: "Blues", isFavorited: true });
  });

  it.each(["light", "dark"] as const)("results in %s", async (colorScheme) => {
    const app = await openBrowse({ pg_status: { value: signedIn } }, { colorScheme });
    await cloudCard(app, "Texas Flood").waitFor();
    await app.screenshot(`browse-results-${colorScheme}`);
  });
});
