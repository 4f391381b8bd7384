const compact = new Intl.NumberFormat("en", { notation: "compact", maximumFractionDigits: 1 });

/** Likes and downloads as "1.2K", "15K". */
export const compactNumber = (value: number): string => compact.format(value);
