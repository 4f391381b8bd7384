// A seven-tone, three-category library for the Library, Browse and sharing tests.

const payload = (name: string, amp = "RolandJC120") => ({
  bpm: null,
  loudness: null,
  extraGain: null,
  sigpath: [
    { active: true, dspId: "bias.noisegate", params: [] },
    { active: false, dspId: "LA2AComp", params: [] },
    { active: true, dspId: "Booster", params: [] },
    { active: true, dspId: amp, params: [] },
    { active: true, dspId: "Tremolo", params: [] },
    { active: true, dspId: "DelayMono", params: [] },
    { active: true, dspId: "bias.reverb", params: [] },
  ],
  meta: { name, icon: "", description: "", version: "", id: "" },
});

export function userTone(id: string, name: string, categoryId: string | null, isFavorited = false, createdAt = 1_760_000_000) {
  return {
    id,
    name,
    createdAt,
    updatedAt: createdAt,
    payload: payload(name),
    ampCategory: "clean",
    isFavorited,
    sourceMetaId: `meta-${id}`,
    cloudId: null,
    cloudUpdatedAt: null,
    categoryId,
  };
}

export const categories = [
  { id: "blues", name: "Blues", iconName: "music.note", colorKey: "blue" },
  { id: "metal", name: "Metal", iconName: "drum", colorKey: "plaid" },
  { id: "rock", name: "Rock", iconName: "guitars", colorKey: "orange" },
];

export const tones = [
  userTone("t1", "Amber Drive", "rock", true),
  userTone("t2", "Blue Clean", "blues"),
  userTone("t3", "Crystal Verb", null),
  userTone("t4", "Dusty Lead", "rock"),
  userTone("t5", "Echo Lead", null, true),
  userTone("t6", "Fuzz Wall", "metal"),
  userTone("t7", "Glass Tone", null),
];

export const recents = [{ name: "Warm Recent", payload: payload("Warm Recent", "Plexi"), userToneId: null, cloudToneId: null }];

export const library = (fields: Record<string, unknown> = {}) => ({ tones, categories, recents, sort: "name", lastError: null, ...fields });

export const signedIn = {
  phase: "signedIn",
  isSignedIn: true,
  isRestoring: false,
  isSigningIn: false,
  accountEmail: "ann@example.com",
  fullName: "Ann Example",
  rememberedEmail: "ann@example.com",
  error: null,
};

export const signedOut = { ...signedIn, phase: "signedOut", isSignedIn: false, accountEmail: null, fullName: null };
