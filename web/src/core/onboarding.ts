// First-run state: the welcome flag, the getting-started checklist and the
// one-shot requests the welcome dialog and the checklist hand to the views.
import { createStore } from "./store";
import { readStorage, readStoredJson, storageKeys, writeStorage } from "./storage";

export type StartRequest = "play" | "import";

export const startRequestStore = createStore<{ pending: StartRequest | null }>({ pending: null });

export const startRequests = {
  place: (kind: StartRequest) => startRequestStore.set({ pending: kind }),
  /** Clears the request when it is of that kind; answers whether it was. */
  consume(kind: StartRequest): boolean {
    if (startRequestStore.get().pending !== kind) return false;
    startRequestStore.set({ pending: null });
    return true;
  },
  pending: () => startRequestStore.get().pending,
};

export const browseFocusStore = createStore({ requested: false });

export const browseFocus = {
  place: () => browseFocusStore.set({ requested: true }),
  consume(): boolean {
    if (!browseFocusStore.get().requested) return false;
    browseFocusStore.set({ requested: false });
    return true;
  },
};

export const checklistKeys = ["durud", "tones", "browse"] as const;
export type ChecklistKey = (typeof checklistKeys)[number];
export type Checklist = Record<ChecklistKey | "dismissed", boolean>;

function readChecklist(): Checklist {
  const stored = readStoredJson(storageKeys.onboardingChecklist);
  const field = (key: keyof Checklist) =>
    typeof stored === "object" && stored !== null && (stored as Record<string, unknown>)[key] === true;
  return { durud: field("durud"), tones: field("tones"), browse: field("browse"), dismissed: field("dismissed") };
}

export const checklistStore = createStore<Checklist>(readChecklist());

function mergeChecklist(change: Partial<Checklist>): void {
  const held = checklistStore.get();
  if ((Object.keys(change) as (keyof Checklist)[]).every((key) => held[key] === change[key])) return;
  const next = { ...held, ...change };
  writeStorage(storageKeys.onboardingChecklist, JSON.stringify(next));
  checklistStore.set(next);
}

export const checklist = {
  tick: (key: ChecklistKey) => mergeChecklist({ [key]: true }),
  dismiss: () => mergeChecklist({ dismissed: true }),
  undismiss: () => mergeChecklist({ dismissed: false }),
};

export const welcomeStore = createStore({ seen: readStorage(storageKeys.hasSeenWelcomeTips) === "true" });

export const welcome = {
  finish(statisticsEnabled: boolean) {
    writeStorage(storageKeys.analyticsEnabled, String(statisticsEnabled));
    writeStorage(storageKeys.hasSeenWelcomeTips, "true");
    welcomeStore.set({ seen: true });
    checklist.undismiss();
  },
  /** The stored statistics choice; absent counts as on. */
  statisticsEnabled: () => readStorage(storageKeys.analyticsEnabled) !== "false",
};
