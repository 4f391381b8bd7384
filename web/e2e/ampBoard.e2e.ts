import { describe, expect, it } from "vitest";
import { argsOf, openBoard, tonePayload, withSlot } from "./ampFixture";
import type { OpenPage } from "./fixture";

const tiles = (app: OpenPage) => app.page.locator("[data-slot=tile]");
const selectedTiles = (app: OpenPage) =>
  tiles(app).evaluateAll((all) => all.flatMap((tile, position) => (tile.getAttribute("aria-pressed") === "true" ? [position] : [])));
const title = (app: OpenPage) => app.page.locator("[data-slot=effect-title]").innerText();
const blurAll = (app: OpenPage) => app.page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());

describe("board keys", () => {
  it("arrows wrap around the slots and start from the amp slot", async () => {
    const app = await openBoard();
    expect(await selectedTiles(app)).toEqual([3]);
    await tiles(app).nth(6).click();
    await app.page.keyboard.press("ArrowRight");
    await expect.poll(() => selectedTiles(app)).toEqual([0]);
    await app.page.keyboard.press("ArrowLeft");
    await expect.poll(() => selectedTiles(app)).toEqual([6]);
    await tiles(app).nth(6).click();
    await expect.poll(() => selectedTiles(app)).toEqual([]);
    expect(await app.page.locator("[data-slot=effect-panel]").innerText()).toBe("Select an effect above to edit its parameters.");
    await app.page.keyboard.press("ArrowRight");
    await expect.poll(() => selectedTiles(app)).toEqual([4]);
    await tiles(app).nth(4).click();
    await app.page.keyboard.press("ArrowLeft");
    await expect.poll(() => selectedTiles(app)).toEqual([2]);
  });

  it("Enter on a focused tile is the tile's own click; elsewhere it toggles the selected slot", async () => {
    const app = await openBoard();
    await tiles(app).nth(1).focus();
    await app.page.keyboard.press("Enter");
    await expect.poll(() => selectedTiles(app)).toEqual([1]);
    expect(await app.calls("durud_toggle_effect")).toEqual([]);
    await blurAll(app);
    await app.page.keyboard.press("Enter");
    await expect.poll(() => argsOf(app, "durud_toggle_effect")).toEqual([{ dspId: "LA2AComp", active: false }]);
    await app.page.getByRole("button", { name: "Enable" }).waitFor();
  });

  it("arrows on a focused knob turn it and keep the selection", async () => {
    const app = await openBoard();
    await app.page.getByRole("slider", { name: "Gain" }).focus();
    await app.page.keyboard.press("ArrowUp");
    await expect.poll(() => argsOf(app, "durud_send_parameter")).toEqual([{ dspId: "Twin", index: 0, value: 0.51 }]);
    expect(await selectedTiles(app)).toEqual([3]);
  });

  it("a knob reached by Tab draws a solid focus outline in its slot's accent colour", async () => {
    const app = await openBoard();
    await app.page.getByRole("slider", { name: "Gain" }).focus();
    await app.page.keyboard.press("Tab");
    const outline = await app.page.locator("[role=slider]:focus-visible").evaluate((knob) => {
      const accent = document.createElement("span");
      accent.style.color = "var(--accent)";
      knob.append(accent);
      const expected = getComputedStyle(accent).color;
      accent.remove();
      const { outlineStyle, outlineWidth, outlineColor } = getComputedStyle(knob);
      return { outlineStyle, outlineWidth, accent: outlineColor === expected };
    });
    expect(outline).toEqual({ outlineStyle: "solid", outlineWidth: "2px", accent: true });
  });

  it("a focused switch takes Enter for itself", async () => {
    const app = await openBoard();
    await tiles(app).nth(1).click();
    await app.page.getByRole("switch", { name: "Limit/Compress" }).focus();
    await app.page.keyboard.press("Enter");
    await expect.poll(() => argsOf(app, "durud_send_parameter")).toEqual([{ dspId: "LA2AComp", index: 0, value: 1 }]);
    expect(await app.calls("durud_toggle_effect")).toEqual([]);
  });
});

describe("effect panel", () => {
  const checkedEntries = (app: OpenPage) =>
    app.page.locator("[role=menuitemcheckbox][aria-checked=true]").evaluateAll((items) => items.map((item) => item.textContent));

  it.each([
    { mode: 0.85, title: "Plate Long", checked: ["Plate Long"] },
    { mode: 0.9, title: "Reverb", checked: [] },
  ])("a reverb mode of $mode is titled $title", async ({ mode, title: expected, checked }) => {
    const app = await openBoard(tonePayload("Warm", withSlot(6, ["bias.reverb", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, mode]])));
    await tiles(app).nth(6).click();
    expect(await title(app)).toBe(expected);
    expect(await app.page.locator("[data-slot=effect-panel]").getByRole("slider").count()).toBe(6);
    await app.page.locator("[data-slot=effect-title]").click();
    expect(await checkedEntries(app)).toEqual(checked);
  });

  it("choosing the current reverb mode sends nothing, another one sends parameter 6", async () => {
    const app = await openBoard(undefined, { colorScheme: "dark" });
    await tiles(app).nth(6).click();
    await app.page.locator("[data-slot=effect-title]").click();
    await app.screenshot("amp-reverb-chooser-dark");
    await app.page.getByRole("menuitemcheckbox", { name: "Plate Long" }).click();
    await app.page.locator("[data-slot=effect-title]").click();
    await app.page.getByRole("menuitemcheckbox", { name: "Chamber" }).click();
    await expect.poll(() => argsOf(app, "durud_send_parameter")).toEqual([{ dspId: "bias.reverb", index: 6, value: 0.2 }]);
    expect(await title(app)).toBe("Chamber");
  });

  it("a multi-head delay is titled by its first alias and its tile keeps its own name", async () => {
    const app = await openBoard();
    expect(await tiles(app).nth(5).innerText()).toContain("Multi Head");
    await tiles(app).nth(5).click();
    expect(await title(app)).toBe("Digital Delay");
    await app.page.locator("[data-slot=effect-title]").click();
    await app.page.getByRole("menuitemcheckbox", { name: "Multi Head" }).click();
    expect(await app.calls("durud_swap_effect")).toEqual([]);
  });

  it("a forced-off gate shows a hollow tile but a lit lamp and Bypass", async () => {
    const app = await openBoard(undefined, { storage: { "brindmoor.amp.disableNoiseGate": "1" } });
    expect(await tiles(app).nth(0).getAttribute("data-on")).toBe("false");
    await tiles(app).nth(0).click();
    expect(await app.page.locator("[data-slot=slot-lamp]").getAttribute("data-lit")).toBe("true");
    await app.page.getByRole("button", { name: "Bypass" }).waitFor();
  });

  it("an unknown model shows numbered parameters and the grey accent", async () => {
    const app = await openBoard(tonePayload("Odd", withSlot(4, ["Mystery", [0.5, 0.5]])));
    await tiles(app).nth(4).click();
    expect(await title(app)).toBe("Unknown");
    expect(await app.page.locator("[data-slot=effect-title]").evaluate((node) => node.tagName)).toBe("H2");
    await app.page.getByRole("slider", { name: "Param 1" }).waitFor();
    const dot = app.page.locator("[data-slot=slot-dots] button").nth(4);
    expect(await dot.evaluate((node) => getComputedStyle(node).backgroundColor)).toBe("rgb(107, 114, 128)");
  });

  it.each(["light", "dark"] as const)("looks right in %s", async (colorScheme) => {
    const app = await openBoard(undefined, { colorScheme });
    await app.screenshot(`amp-board-${colorScheme}`);
    await tiles(app).nth(4).click();
    await app.screenshot(`amp-eq-panel-${colorScheme}`);
  });
});
