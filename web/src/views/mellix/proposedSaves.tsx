// Where the view keeps what became of each proposed tone's Save: a card is
// drawn anew when another response joins its row, and a Save that is running
// or done must not be offered again until the library status lists the tone.
import { createContext, useContext, useState, type ReactNode } from "react";
import { createStore, useStore } from "../../core/store";

type SaveState = "saving" | "saved" | "unsaved";

function createProposedSaves() {
  const store = createStore<Record<string, SaveState>>({});
  return {
    store,
    /** Runs the save of the proposed tone in that message, unless one runs or has succeeded; it answers whether it saved. */
    run(messageId: string, save: () => Promise<boolean>) {
      const held = store.get()[messageId];
      if (held === "saving" || held === "saved") return;
      store.update({ [messageId]: "saving" });
      const settle = (saved: boolean) => store.update({ [messageId]: saved ? "saved" : "unsaved" });
      save().then(settle, () => settle(false));
    },
  };
}

const ProposedSaves = createContext<ReturnType<typeof createProposedSaves> | null>(null);

/** One per chat view: what it saved goes with it. */
export function ProposedSavesProvider({ children }: { children: ReactNode }) {
  const [saves] = useState(createProposedSaves);
  return <ProposedSaves.Provider value={saves}>{children}</ProposedSaves.Provider>;
}

/** The Save of the proposed tone in one message: whether it runs, whether it saved, and how to start it. */
export function useProposedSave(messageId: string) {
  const saves = useContext(ProposedSaves);
  if (!saves) throw new Error("useProposedSave needs a ProposedSavesProvider.");
  const state = useStore(saves.store)[messageId];
  return { busy: state === "saving", savedHere: state === "saved", run: (save: () => Promise<boolean>) => saves.run(messageId, save) };
}
