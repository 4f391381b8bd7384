import { readStorage, storageKeys, writeStorage } from "../core/storage";

export const SIDEBAR_MIN_PX = 176;
export const SIDEBAR_MAX_PX = 336;
export const SIDEBAR_DEFAULT_PX = 256;
export const SIDEBAR_ICON_PX = 48;
/** A drag that would make the sidebar narrower than this collapses it. */
export const SIDEBAR_COLLAPSE_BELOW_PX = 120;

export const clampSidebarWidth = (width: number) => Math.min(Math.max(width, SIDEBAR_MIN_PX), SIDEBAR_MAX_PX);

/** The stored width: a finite number above 0 is clamped, anything else gives the default. */
export function readSidebarWidth(): number {
  const stored = Number(readStorage(storageKeys.sidebarWidth) ?? Number.NaN);
  return Number.isFinite(stored) && stored > 0 ? clampSidebarWidth(stored) : SIDEBAR_DEFAULT_PX;
}

export const writeSidebarWidth = (width: number) => writeStorage(storageKeys.sidebarWidth, String(width));
