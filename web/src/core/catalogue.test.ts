import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";
import {
  ampGroupOf,
  categoryColorOf,
  effectModels,
  modelByDspId,
  modelChoices,
  parameterCountOf,
  parameterMax,
  reverbModeOf,
  sameDsp,
} from "./catalogue";
import { chosenModelName } from "./editorDerived";
import { slotFromEffect } from "./editorSlots";
import { toneIdentityKey, toneSignature } from "./toneIdentity";
import type { DurudTonePayload } from "./types";

// Written by the dev build (tests/support/catalogue_dump); scripts/test builds it first.
// Vitest runs in the front end's folder.
const coreCatalogue = resolve(process.cwd(), process.env.BRINDMOOR_CATALOGUE_JSON ?? "../build/dev/effect_catalogue.json");

describe("effect catalogue", () => {
  it("equals the core's catalogue row for row", () => {
    expect(existsSync(coreCatalogue), `build the dev preset first: ${coreCatalogue} is missing`).toBe(true);
    const rows = JSON.parse(readFileSync(coreCatalogue, "utf8"));
    expect(rows).toHaveLength(68);
    expect(effectModels).toEqual(rows);
  });

  it.each([
    { name: "DelayMW has no row", value: () => modelByDspId("DelayMW"), expected: undefined },
    { name: "DelayMW counts 5 parameters through its alias", value: () => parameterCountOf("DelayMW"), expected: 5 },
    { name: "an unknown model counts 3 parameters", value: () => parameterCountOf("Nope"), expected: 3 },
    { name: "Multi Head is the same model as Digital Delay", value: () => sameDsp("DelayMultiHead", "DelayMono"), expected: true },
    { name: "GuitarEQ6 level reaches 1.2", value: () => parameterMax("GuitarEQ6", 6), expected: 1.2 },
    { name: "GuitarEQ6 band reaches 1", value: () => parameterMax("GuitarEQ6", 5), expected: 1 },
    { name: "DelayMono parameter 6 reaches 1", value: () => parameterMax("DelayMono", 6), expected: 1 },
    { name: "three ids are clean", value: () => ampGroupOf(["a", "b", "c"]), expected: "clean" },
    { name: "EVH fourth is high gain", value: () => ampGroupOf(["a", "b", "c", "EVH", "e", "f", "g"]), expected: "highGain" },
    { name: "the amp placeholder fourth is clean", value: () => ampGroupOf(["a", "b", "c", "_missing.amp", "e", "f", "g"]), expected: "clean" },
    { name: "unknown slot kind offers nothing", value: () => modelChoices("unknown"), expected: [] },
    { name: "a colour key outside the table is gray", value: () => categoryColorOf("mauve"), expected: "#6b7280" },
  ])("$name", ({ value, expected }) => {
    expect(value()).toEqual(expected);
  });

  it("offers the ten drive models from Booster to Clone Drive", () => {
    const names = modelChoices("drive").map((choice) => choice.name);
    expect(names).toHaveLength(10);
    expect([names[0], names.at(-1)]).toEqual(["Booster", "Clone Drive"]);
  });

  it.each([
    { value: 0.34, shown: "Hall Natural" },
    { value: 0.36, shown: "Hall Medium" },
    { value: 0.95, shown: "Reverb" },
  ])("a reverb value of $value shows $shown", ({ value, shown }) => {
    const slot = slotFromEffect(6, {
      active: true,
      dspId: "bias.reverb",
      params: [0, 1, 2, 3, 4, 5, 6].map((index) => ({ index, value: index === 6 ? value : 0.5 })),
    });
    expect(chosenModelName(slot, modelChoices("reverb"))).toBe(shown);
    expect(reverbModeOf(value)?.name ?? "Reverb").toBe(shown);
  });

  it("recognises a Multi Head slot as the first matching delay choice", () => {
    const slot = slotFromEffect(5, { active: true, dspId: "DelayMultiHead", params: [] });
    expect(chosenModelName(slot, modelChoices("delay"))).toBe("Digital Delay");
  });
});

const twoSlots: DurudTonePayload = {
  bpm: null,
  loudness: null,
  extraGain: null,
  sigpath: [
    { active: true, dspId: "Booster", params: [{ index: 0, value: 0.5 }] },
    { active: false, dspId: "Tremolo", params: [{ index: 2, value: 0 }, { index: 0, value: 1 }, { index: 1, value: 0.25 }] },
  ],
  meta: { name: "Two", icon: "", description: "", version: "1", id: "" },
};

describe("tone identity", () => {
  it("writes the signature of each slot in order, parameters by index", () => {
    expect(toneSignature(twoSlots)).toBe("1:Booster:0=0.5|0:Tremolo:0=1,1=0.25,2=0");
  });

  it.each([
    { name: "a ToneHarbor id wins", tone: { cloudToneId: "c9", userToneId: "abc" }, key: "cloud-c9" },
    { name: "an empty cloud id falls to the library id", tone: { cloudToneId: "", userToneId: "abc" }, key: "local-abc" },
    { name: "a padded meta id is trimmed", tone: { metaId: "  x1 " }, key: "payload-x1" },
    { name: "otherwise name and signature", tone: {}, key: "payload-Two-1:Booster:0=0.5|0:Tremolo:0=1,1=0.25,2=0" },
  ])("$name", ({ tone, key }) => {
    const payload = { ...twoSlots, meta: { ...twoSlots.meta, id: (tone as { metaId?: string }).metaId ?? "" } };
    expect(toneIdentityKey({ name: "Two", payload, ...tone })).toBe(key);
  });
});
