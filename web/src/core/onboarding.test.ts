import { beforeEach, describe, expect, it, vi } from "vitest";

async function load() {
  vi.resetModules();
  return import("./onboarding");
}

beforeEach(() => localStorage.clear());

describe("checklist", () => {
  it.each([
    { name: "absent", stored: null, read: { durud: false, tones: false, browse: false, dismissed: false } },
    { name: "not JSON", stored: "{durud", read: { durud: false, tones: false, browse: false, dismissed: false } },
    { name: "a string instead of true", stored: '{"durud":"true","tones":true}', read: { durud: false, tones: true, browse: false, dismissed: false } },
    { name: "not an object", stored: "7", read: { durud: false, tones: false, browse: false, dismissed: false } },
  ])("reads a stored value that is $name", async ({ stored, read }) => {
    if (stored !== null) localStorage.setItem("onboarding_checklist_v1", stored);
    const { checklistStore } = await load();
    expect(checklistStore.get()).toEqual(read);
  });

  it("stores each change whole and tells the listeners once; a tick that changes nothing does nothing", async () => {
    const { checklist, checklistStore } = await load();
    const heard = vi.fn();
    checklistStore.subscribe(heard);
    checklist.tick("browse");
    checklist.tick("browse");
    expect(heard).toHaveBeenCalledTimes(1);
    expect(JSON.parse(localStorage.getItem("onboarding_checklist_v1")!)).toEqual({ durud: false, tones: false, browse: true, dismissed: false });
  });

  it("a failed write still changes the held value", async () => {
    const { checklist, checklistStore } = await load();
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("full");
    });
    checklist.dismiss();
    expect(checklistStore.get().dismissed).toBe(true);
    vi.restoreAllMocks();
  });
});

describe("start requests", () => {
  it("placing one replaces the pending one, and only that kind is consumed", async () => {
    const { startRequests } = await load();
    startRequests.place("play");
    startRequests.place("import");
    expect(startRequests.consume("play")).toBe(false);
    expect(startRequests.consume("import")).toBe(true);
    expect(startRequests.pending()).toBeNull();
  });

  it("the browse focus request is consumed once", async () => {
    const { browseFocus } = await load();
    browseFocus.place();
    expect([browseFocus.consume(), browseFocus.consume()]).toEqual([true, false]);
  });
});

describe("welcome", () => {
  it("finishing stores the statistics choice and the flag, and brings the checklist back", async () => {
    localStorage.setItem("onboarding_checklist_v1", '{"dismissed":true}');
    const { welcome, welcomeStore, checklistStore } = await load();
    expect([welcomeStore.get().seen, welcome.statisticsEnabled()]).toEqual([false, true]);
    welcome.finish(false);
    expect(localStorage.getItem("analytics_enabled")).toBe("false");
    expect(localStorage.getItem("has_seen_welcome_tips")).toBe("true");
    expect([welcomeStore.get().seen, checklistStore.get().dismissed]).toEqual([true, false]);
  });
});
