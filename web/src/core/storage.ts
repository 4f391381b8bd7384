// Every local-storage key the page reads or writes, and failure-proof access:
// a storage that refuses (full, disabled) never breaks the page.

export const storageKeys = {
  sidebarWidth: "sidebar_width",
  sidebarState: "sidebar_state",
  chromeBackgroundColor: "chrome_background_color",
  hasSeenWelcomeTips: "has_seen_welcome_tips",
  onboardingChecklist: "onboarding_checklist_v1",
  analyticsEnabled: "analytics_enabled",
  disableNoiseGate: "brindmoor.amp.disableNoiseGate",
  savedNoiseGateParams: "brindmoor.amp.savedNoiseGateParams",
  toneLibraryLayout: "toneLibraryLayout",
  toneLibrarySortOrder: "toneLibrarySortOrder",
} as const;

/** The favourites-migration marker of one account. */
export const favoritesMigratedKey = (email: string) => `bm:favMigrated:${email.toLowerCase()}`;

export function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // The value still holds in memory for this run.
  }
}

/** The stored JSON value, or undefined when absent or not JSON. */
export function readStoredJson(key: string): unknown {
  const text = readStorage(key);
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}
