// Every storage key the page reads or writes, and failure-proof access:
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

export const sessionStorageKeys = {
  carriedBoard: "brindmoor.amp.carriedBoard",
} as const;

/** The favourites-migration marker of one account. */
export const favoritesMigratedKey = (email: string) => `bm:favMigrated:${email.toLowerCase()}`;

type Area = () => Storage;
const localArea: Area = () => window.localStorage;
const sessionArea: Area = () => window.sessionStorage;

function readFrom(area: Area, key: string): string | null {
  try {
    return area().getItem(key);
  } catch {
    return null;
  }
}

function writeTo(area: Area, key: string, value: string): void {
  try {
    area().setItem(key, value);
  } catch {
    // What the page holds in memory still holds; only the stored copy is missing.
  }
}

function parsedJson(text: string | null): unknown {
  if (text === null) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

export const readStorage = (key: string): string | null => readFrom(localArea, key);

export const writeStorage = (key: string, value: string): void => writeTo(localArea, key, value);

/** The stored JSON value, or undefined when absent or not JSON. */
export const readStoredJson = (key: string): unknown => parsedJson(readStorage(key));

/**
 * The page's session storage: it outlives a reload of the page and the end of
 * the web process, and goes with the program.
 */
export const sessionStorageArea = {
  readJson: (key: string): unknown => parsedJson(readFrom(sessionArea, key)),
  write: (key: string, value: string): void => writeTo(sessionArea, key, value),
  remove(key: string): void {
    try {
      sessionArea().removeItem(key);
    } catch {
      // Nothing stored can be read back either.
    }
  },
};
