// The amp's effect models and the fixed vocabulary the stores and views share.
// The model table is the core's catalogue, row for row.

export const slotKeys = ["noisegate", "comp", "drive", "amp", "mod", "delay", "reverb"] as const;
export type SlotKey = (typeof slotKeys)[number];

export type SlotKind = "noiseGate" | "compressor" | "drive" | "amp" | "modulation" | "delay" | "reverb" | "unknown";

export interface SlotKindInfo {
  slotKey: SlotKey | null;
  displayName: string;
  letter: string;
  color: string;
  defaultModel: string | null;
}

export const slotKindInfo: Record<SlotKind, SlotKindInfo> = {
  noiseGate: { slotKey: "noisegate", displayName: "Noisegate", letter: "N", color: "#6b7280", defaultModel: "bias.noisegate" },
  compressor: { slotKey: "comp", displayName: "Comp", letter: "C", color: "#06b6d4", defaultModel: "LA2AComp" },
  drive: { slotKey: "drive", displayName: "Drive", letter: "D", color: "#f97316", defaultModel: "Booster" },
  amp: { slotKey: "amp", displayName: "Amp", letter: "A", color: "#ef4444", defaultModel: "RolandJC120" },
  modulation: { slotKey: "mod", displayName: "Mod", letter: "M", color: "#a855f7", defaultModel: "Tremolo" },
  delay: { slotKey: "delay", displayName: "Delay", letter: "Y", color: "#3b82f6", defaultModel: "DelayMono" },
  reverb: { slotKey: "reverb", displayName: "Reverb", letter: "R", color: "#14b8a6", defaultModel: "bias.reverb" },
  unknown: { slotKey: null, displayName: "Unknown", letter: "?", color: "#6b7280", defaultModel: null },
};

const kindBySlotKey = new Map<string, SlotKind>(
  (Object.entries(slotKindInfo) as [SlotKind, SlotKindInfo][]).flatMap(([kind, info]) =>
    info.slotKey ? [[info.slotKey, kind] as [string, SlotKind]] : [],
  ),
);

/** The slot kind of a slot key; "unknown" for any other text. */
export const slotKindOfKey = (key: string): SlotKind => kindBySlotKey.get(key) ?? "unknown";

export function defaultModelOfSlot(key: SlotKey): string {
  return slotKindInfo[slotKindOfKey(key)].defaultModel!;
}

export interface EffectModel {
  dspId: string;
  name: string;
  category: SlotKey;
  params: string[];
}

const ampParams = ["Gain", "Treble", "Mid", "Bass", "Master"];

const row = (dspId: string, name: string, category: SlotKey, params: string) => ({
  dspId,
  name,
  category,
  params: params.split(", "),
});
const amp = (dspId: string, name: string): EffectModel => ({ dspId, name, category: "amp", params: ampParams });

export const effectModels: readonly EffectModel[] = [
  row("bias.noisegate", "Noisegate", "noisegate", "Threshold, Decay"),
  row("LA2AComp", "LA Comp", "comp", "Limit/Compress, Gain, Peak Reduction"),
  row("BlueComp", "Sustain Comp", "comp", "Level, Tone, Attack, Sustain"),
  row("Compressor", "Red Comp", "comp", "Output, Sensitivity"),
  row("BassComp", "Bass Comp", "comp", "Comp, Gain"),
  row("BBEOpticalComp", "Optical Comp", "comp", "Volume, Comp, Pad"),
  row("Booster", "Booster", "drive", "Gain"),
  row("DistortionTS9", "Tube Drive", "drive", "Overdrive, Tone, Level"),
  row("Overdrive", "Over Drive", "drive", "Level, Tone, Drive"),
  row("Fuzz", "Fuzz Face", "drive", "Volume, Fuzz"),
  row("ProCoRat", "Black Op", "drive", "Distortion, Filter, Volume"),
  row("BassBigMuff", "Bass Muff", "drive", "Sustain, Tone, Volume"),
  row("GuitarMuff", "Guitar Muff", "drive", "Volume, Tone, Sustain"),
  row("MaestroBassmaster", "Bassmaster", "drive", "Brass Vol, Sensitivity, Bass Vol"),
  row("SABdriver", "SAB Driver", "drive", "Volume, Tone, Drive, HP/LP"),
  row("KlonCentaurSilver", "Clone Drive", "drive", "Output, Treble, Gain"),
  amp("RolandJC120", "Silver 120"),
  amp("Twin", "Black Duo"),
  amp("ADClean", "AD Clean"),
  amp("94MatchDCV2", "Match DC"),
  amp("Bassman", "Tweed Bass"),
  amp("AC Boost", "AC Boost"),
  amp("Checkmate", "Checkmate"),
  amp("TwoStoneSP50", "Two Stone SP50"),
  amp("Deluxe65", "American Deluxe"),
  amp("Plexi", "Plexiglass"),
  amp("OverDrivenJM45", "JM45"),
  amp("OverDrivenLuxVerb", "Lux Verb"),
  amp("Bogner", "RB 101"),
  amp("OrangeAD30", "British 30"),
  amp("AmericanHighGain", "American High Gain"),
  amp("SLO100", "SLO 100"),
  amp("YJM100", "YJM100"),
  amp("Rectifier", "Treadplate"),
  amp("EVH", "Insane"),
  amp("SwitchAxeLead", "Switch Axe"),
  amp("Invader", "Rocker V"),
  amp("BE101", "BE 101"),
  amp("Acoustic", "Pure Acoustic"),
  amp("AcousticAmpV2", "Fishboy"),
  amp("FatAcousticV2", "Jumbo"),
  amp("FlatAcoustic", "Flat Acoustic"),
  amp("GK800", "RB-800"),
  amp("Sunny3000", "Sunny 3000"),
  amp("W600", "W600"),
  amp("Hammer500", "Hammer 500"),
  amp("ODS50CN", "ODS 50"),
  amp("BluesJrTweed", "Blues Boy"),
  amp("6505Plus", "Insane 6508"),
  row("Tremolo", "Tremolo", "mod", "Speed, Depth, Level"),
  row("ChorusAnalog", "Digital Chorus", "mod", "E.Level, Rate, Depth, Tone"),
  row("Flanger", "Flanger", "mod", "Rate, Mix, Depth"),
  row("Phaser", "Phaser", "mod", "Speed, Intensity"),
  row("Vibrato01", "Vibrato", "mod", "Speed, Depth"),
  row("UniVibe", "UniVibe", "mod", "Speed, Intensity, Chorus/Vibrato"),
  row("Cloner", "Cloner Chorus", "mod", "Rate, Depth, High/Low"),
  row("MiniVibe", "Classic Vibe", "mod", "Speed, Intensity"),
  row("Tremolator", "Tremolator", "mod", "Depth, Speed, BPM"),
  row("TremoloSquare", "Tremolo Square", "mod", "Speed, Level, Depth"),
  row("GuitarEQ6", "Guitar EQ", "mod", "100, 200, 400, 800, 1.6K, 3.2K, Level"),
  row("BassEQ6", "Bass EQ", "mod", "50, 120, 400, 800, 4.5K, 10K, Level"),
  row("DelayMono", "Digital Delay", "delay", "E.Level, F.Back, D.Time, Mode, BPM"),
  row("DelayEchoFilt", "Delay/Echo", "delay", "Delay, Feedback, Level, Tone, BPM"),
  row("VintageDelay", "Vintage Delay", "delay", "Repeat Rate, Intensity, Echo, BPM"),
  row("DelayReverse", "Reverse Delay", "delay", "Mix, Decay, Filter, Time, BPM"),
  row("DelayMultiHead", "Multi Head", "delay", "Repeat Rate, Intensity, Echo Vol, Mode Selector, BPM"),
  row("DelayRe201", "Echo Tape", "delay", "Sustain, Volume, Tone, Short→Long, BPM"),
  row("bias.reverb", "Reverb", "reverb", "Level, Damping, Dwell, Time, Low Cut, High Cut, Mode"),
];

const modelIndex = new Map(effectModels.map((model) => [model.dspId, model]));

/** The catalogue row of exactly this id. */
export const modelByDspId = (dspId: string): EffectModel | undefined => modelIndex.get(dspId);

const dspAliases: Record<string, string> = {
  DelayMW: "DelayMono",
  DelayMultiHead: "DelayMono",
  "bias.reve": "bias.reverb",
};

export const resolveDspAlias = (dspId: string): string => dspAliases[dspId] ?? dspId;
export const sameDsp = (a: string, b: string): boolean => resolveDspAlias(a) === resolveDspAlias(b);

export const MISSING_PREFIX = "_missing.";
export const NOISE_GATE_DSP = "bias.noisegate";
export const REVERB_DSP = "bias.reverb";
export const REVERB_MODE_INDEX = 6;

const eqLevelMax = new Set(["GuitarEQ6#6", "BassEQ6#6"]);

export const parameterMax = (dspId: string, index: number): number => (eqLevelMax.has(`${dspId}#${index}`) ? 1.2 : 1);

export const parameterCountOf = (dspId: string): number => modelByDspId(resolveDspAlias(dspId))?.params.length ?? 3;

const invertedBpm = new Set(["DelayMono#4", "VintageDelay#3", "DelayReverse#4", "DelayRe201#4"]);

export const isInvertedBpm = (dspId: string, index: number): boolean => invertedBpm.has(`${dspId}#${index}`);

const switchLabelTable: Record<string, [low: string, high: string]> = {
  "BBEOpticalComp#2": ["Off", "On"],
  "SABdriver#3": ["LP", "HP"],
  "LA2AComp#0": ["Compress", "Limit"],
  "Cloner#2": ["Low", "High"],
  "UniVibe#2": ["Vibrato", "Chorus"],
  "Tremolator#2": ["Off", "On"],
};

export const switchLabels = (dspId: string, index: number): [string, string] | undefined =>
  switchLabelTable[`${dspId}#${index}`];

export const reverbModes: readonly { name: string; value: number }[] = [
  { name: "Room Studio A", value: 0 },
  { name: "Room Studio B", value: 0.1 },
  { name: "Chamber", value: 0.2 },
  { name: "Hall Natural", value: 0.3 },
  { name: "Hall Medium", value: 0.4 },
  { name: "Hall Ambient", value: 0.5 },
  { name: "Plate Short", value: 0.6 },
  { name: "Plate Rich", value: 0.7 },
  { name: "Plate Long", value: 0.8 },
];

/** The first reverb mode within 0.05 of the stored value. */
export const reverbModeOf = (value: number) => reverbModes.find((mode) => Math.abs(mode.value - value) <= 0.05);

export interface ModelChoice {
  id: string;
  dspId: string;
  name: string;
  parameterCount: number;
  reverbModeValue?: number;
}

export function modelChoices(kind: SlotKind): ModelChoice[] {
  if (kind === "reverb") {
    return reverbModes.map((mode) => ({
      id: `bias.reverb.mode.${mode.value}`,
      dspId: REVERB_DSP,
      name: mode.name,
      parameterCount: 7,
      reverbModeValue: mode.value,
    }));
  }
  const key = slotKindInfo[kind].slotKey;
  return effectModels
    .filter((model) => model.category === key)
    .map((model) => ({ id: model.dspId, dspId: model.dspId, name: model.name, parameterCount: model.params.length }));
}

export type AmpGroupKey = "clean" | "crunch" | "highGain" | "acoustic" | "bass";

export const ampGroups: readonly { key: AmpGroupKey; label: string; iconName: string; amps: string[] }[] = [
  { key: "clean", label: "Clean", iconName: "waveform", amps: ["RolandJC120", "Twin", "ADClean", "TwoStoneSP50", "Deluxe65"] },
  {
    key: "crunch",
    label: "Crunch",
    iconName: "guitars",
    amps: ["94MatchDCV2", "Bassman", "AC Boost", "Checkmate", "Plexi", "OverDrivenJM45", "OverDrivenLuxVerb", "OrangeAD30", "ODS50CN", "BluesJrTweed", "YJM100"],
  },
  {
    key: "highGain",
    label: "High Gain",
    iconName: "bolt.fill",
    amps: ["Bogner", "AmericanHighGain", "SLO100", "Rectifier", "EVH", "SwitchAxeLead", "Invader", "BE101", "6505Plus"],
  },
  { key: "acoustic", label: "Acoustic", iconName: "guitars.fill", amps: ["Acoustic", "AcousticAmpV2", "FatAcousticV2", "FlatAcoustic"] },
  { key: "bass", label: "Bass", iconName: "speaker.wave.3.fill", amps: ["GK800", "Sunny3000", "W600", "Hammer500"] },
];

const AMP_SLOT_POSITION = 3;

/** The amp group of a tone, from its slot ids in order (the fourth is the amp). */
export function ampGroupOf(dspIds: readonly string[]): AmpGroupKey {
  if (dspIds.length <= AMP_SLOT_POSITION) return "clean";
  const ampId = dspIds[AMP_SLOT_POSITION];
  return ampGroups.find((group) => group.amps.includes(ampId))?.key ?? "clean";
}

export function ampGroupInfo(key: string): { label: string; iconName: string } {
  const group = ampGroups.find((candidate) => candidate.key === key) ?? ampGroups[0];
  return { label: group.label, iconName: group.iconName };
}

export const categoryIconNames = [
  "guitars", "guitars.fill", "bolt.fill", "waveform", "music.note", "music.note.list", "music.mic",
  "metronome.fill", "pianokeys", "speaker.wave.3.fill", "hifispeaker.fill", "amplifier", "headphones",
  "tuningfork", "flame.fill", "sparkles", "star.fill", "moon.stars.fill", "sun.max.fill", "folder.fill",
] as const;

export const categoryColors: readonly { key: string; color: string }[] = [
  { key: "red", color: "#ef4444" },
  { key: "orange", color: "#f97316" },
  { key: "yellow", color: "#eab308" },
  { key: "green", color: "#22c55e" },
  { key: "teal", color: "#14b8a6" },
  { key: "cyan", color: "#06b6d4" },
  { key: "blue", color: "#3b82f6" },
  { key: "purple", color: "#a855f7" },
  { key: "pink", color: "#ec4899" },
  { key: "gray", color: "#6b7280" },
];

export const categoryColorOf = (key: string): string =>
  (categoryColors.find((entry) => entry.key === key) ?? categoryColors[categoryColors.length - 1]).color;
