// Tones and steps shared by the browser tests of the Durud view.
import { openPage, pauseClock, type OpenOptions, type OpenPage } from "./fixture";

type Slot = [dspId: string, values: number[], active?: boolean];

export const standardSlots: Slot[] = [
  ["bias.noisegate", [0.5, 0.5]],
  ["LA2AComp", [0, 0.5, 0.5]],
  ["Booster", [0.5]],
  ["Twin", [0.5, 0.5, 0.5, 0.5, 0.7]],
  ["GuitarEQ6", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]],
  ["DelayMultiHead", [0.5, 0.5, 0.5, 0.5, 0.5]],
  ["bias.reverb", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.85]],
];

export function tonePayload(name: string, slots: Slot[] = standardSlots, metaId = "") {
  return {
    bpm: null,
    loudness: null,
    extraGain: null,
    sigpath: slots.map(([dspId, values, active = true]) => ({ active, dspId, params: values.map((value, index) => ({ index, value })) })),
    meta: { name, icon: "", description: "", version: "1", id: metaId },
  };
}

/** A tone whose model names are among the longest, and those names as the tiles show them. */
export const longNames = {
  names: ["Noisegate", "Sustain Comp", "Tube Drive", "American High Gain", "Guitar EQ", "Vintage Delay", "Reverb"],
  payload: tonePayload("Long names", [
    ["bias.noisegate", [0.5, 0.5]],
    ["BlueComp", [0.5, 0.5, 0.5]],
    ["DistortionTS9", [0.5, 0.5, 0.5]],
    ["AmericanHighGain", [0.5, 0.5, 0.5, 0.5, 0.7]],
    ["GuitarEQ6", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5]],
    ["VintageDelay", [0.5, 0.5, 0.5, 0.5, 0.5]],
    ["bias.reverb", [0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.85]],
  ]),
};

/** A slot list with one slot replaced. */
export const withSlot = (position: number, slot: Slot): Slot[] => standardSlots.map((held, at) => (at === position ? slot : held));

export const userTone = (id: string, name: string, extra: Record<string, unknown> = {}) => ({
  id,
  name,
  createdAt: 1,
  updatedAt: 1,
  payload: tonePayload(name),
  ampCategory: "clean",
  isFavorited: true,
  sourceMetaId: "",
  cloudId: null,
  cloudUpdatedAt: null,
  categoryId: null,
  ...extra,
});

export const library = (extra: Record<string, unknown> = {}) => ({
  tones: [],
  categories: [],
  recents: [],
  sort: "lastUpdated",
  lastError: null,
  ...extra,
});

export const navItem = (app: OpenPage, view: string) => app.page.locator(`[data-slot=sidebar-menu-button][data-view=${view}]`);


const openSeenPage = async (options: OpenOptions) => {
  const app = await openPage(options);
  await pauseClock(app);
  return app;
};

export async function openAmpView(options: OpenOptions = {}) {
  const app = await openSeenPage(options);
  await navItem(app, "amp").click();
  return app;
}

/** Connects with the tone on the amp before the Durud view opens, so the board shows at once. */
export async function openBoard(payload: unknown = tonePayload("Warm"), options: OpenOptions = {}) {
  const app = await openSeenPage(options);
  await app.emit("durud:connection-phase", "connected");
  await app.emit("durud:tone-reported", payload);
  await navItem(app, "amp").click();
  await app.page.locator("[data-slot=board]").waitFor();
  return app;
}

export const argsOf = async (app: OpenPage, cmd: string) => (await app.calls(cmd)).map((call) => call.args);
