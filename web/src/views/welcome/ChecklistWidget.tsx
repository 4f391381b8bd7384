import { ChevronDownIcon, CircleCheckIcon, CircleIcon, PartyPopperIcon, XIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { browseFocus, checklist, checklistKeys, checklistStore, startRequests, type ChecklistKey } from "../../core/onboarding";
import { useStore } from "../../core/store";
import { cn } from "../../ui/cn";

export const CONGRATS_MS = 2600;

const labels: Record<ChecklistKey, string> = {
  durud: "Connect your Durud",
  tones: "Import your Parrow Gate tones",
  browse: "Search for a tone in Browse",
};

export interface ChecklistNavigation {
  showAmp: () => void;
  showLibrary: () => void;
  showBrowse: () => void;
}

function itemAction(key: ChecklistKey, navigation: ChecklistNavigation): () => void {
  switch (key) {
    case "durud":
      return navigation.showAmp;
    case "tones":
      // Shown first, so that a new click counts even while an earlier request still waits.
      return () => {
        navigation.showLibrary();
        startRequests.place("import");
      };
    case "browse":
      return () => {
        navigation.showBrowse();
        browseFocus.place();
      };
  }
}

/** The getting-started card in the sidebar's footer. */
export function ChecklistWidget({ hidden, navigation }: { hidden: boolean; navigation: ChecklistNavigation }) {
  const state = useStore(checklistStore);
  const [expanded, setExpanded] = useState(true);
  const ticked = checklistKeys.filter((key) => state[key]).length;
  const complete = ticked === checklistKeys.length;

  useEffect(() => {
    if (!complete || state.dismissed) return;
    const timer = setTimeout(checklist.dismiss, CONGRATS_MS);
    return () => clearTimeout(timer);
  }, [complete, state.dismissed]);

  if (state.dismissed || hidden) return null;
  const card = "flex flex-col gap-1 rounded-xl border bg-background p-2 text-sm";
  if (complete) {
    return (
      <div data-slot="checklist" className={cn(card, "flex-row items-center justify-center gap-2 py-3 font-semibold")}>
        <PartyPopperIcon className="size-4" />
        Congrats!
      </div>
    );
  }
  return (
    <div data-slot="checklist" className={card}>
      <div className="flex items-center">
        <button type="button" className="flex flex-1 items-center gap-1.5 rounded-md px-1 py-1 text-left font-semibold" aria-expanded={expanded} onClick={() => setExpanded(!expanded)}>
          <ChevronDownIcon className={cn("size-4 transition-transform", !expanded && "rotate-90")} />
          <span className="flex-1">Getting started</span>
          <span data-slot="checklist-count" className="text-xs font-normal text-muted-foreground">
            {ticked}/{checklistKeys.length}
          </span>
        </button>
        <button type="button" className="ml-1 rounded-md p-1 text-muted-foreground hover:bg-muted" aria-label="Dismiss getting started" onClick={checklist.dismiss}>
          <XIcon className="size-3.5" />
        </button>
      </div>
      {expanded &&
        checklistKeys.map((key) => (
          <button
            key={key}
            type="button"
            data-slot="checklist-item"
            data-ticked={state[key]}
            className="flex items-center gap-2 rounded-md px-1 py-1 text-left hover:bg-muted"
            onClick={itemAction(key, navigation)}
          >
            {state[key] ? <CircleCheckIcon className="size-4 shrink-0 text-primary" /> : <CircleIcon className="size-4 shrink-0 text-muted-foreground" />}
            <span className={cn(state[key] && "text-muted-foreground line-through")}>{labels[key]}</span>
          </button>
        ))}
    </div>
  );
}
