/** "1 tone" for one, otherwise the number followed by " tones" (also for 0). */
export const toneCount = (count: number): string => (count === 1 ? "1 tone" : `${count} tones`);
