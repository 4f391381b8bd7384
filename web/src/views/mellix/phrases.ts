export const examplePrompts = [
  "Vintage fuzz + UniVibe",
  "Clean Fender-style blues tone",
  "AC/DC crunch through a Marshall",
] as const;

export const listeningPhrases = [
  "Listening to your request...",
  "Tuning in to your vibe...",
  "Reading between the frets...",
  "Figuring out what you mean...",
  "Dialing in your intent...",
  "Translating guitarist to robot...",
  "Warming up the tubes...",
  "Putting on the studio headphones...",
  "Consulting the rig rundown...",
  "Sniffing out the tone...",
] as const;

export const generatingPhrases = [
  "Generating your tone...",
  "Twisting the knobs...",
  "Stomping on pedals...",
  "Picking the right amp...",
  "Routing the signal chain...",
  "Mixing the perfect blend...",
  "Auditioning tones...",
  "Matching the magic...",
  "Crafting your sound...",
  "Almost there, shaping the tone...",
] as const;

export const pickOne = <T,>(choices: readonly T[]): T => choices[Math.floor(Math.random() * choices.length)];
