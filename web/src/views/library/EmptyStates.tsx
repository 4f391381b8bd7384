import { CloudDownloadIcon, LibraryIcon } from "lucide-react";
import type { ToneRefDto } from "../../core/types";
import { ampGroupInfo, ampGroupOf } from "../../core/catalogue";
import { Button } from "../../ui/button";
import { categoryIcon } from "../../ui/categoryIcon";
import { Spinner } from "../../ui/feedback";
import type { Rail } from "./visibleTones";

const NO_SAVED = "Save tones from Browse or import your Durud app library to build your library.";

/** The title and text of an empty list, the first that applies. */
export function emptyStateText(rail: Rail, query: string): [string, string] {
  if (query !== "") return ["No matches", "No saved tones match your search."];
  if (rail === "favorites") return ["No favorites yet", "Tap the heart on a tone to add it here."];
  if (rail === "uncategorized") return ["All tones are categorized", "Every tone in your library belongs to a category."];
  if (typeof rail === "object") return ["No tones in this category", "Move tones here from a tone's menu."];
  return ["No saved tones", NO_SAVED];
}

const Centered = ({ title, text, children }: { title: string; text: string; children?: React.ReactNode }) => (
  <div data-slot="library-empty" className="flex flex-1 flex-col items-center justify-center gap-2 p-10 text-center">
    <p className="font-semibold">{title}</p>
    <p className="max-w-sm text-sm text-muted-foreground">{text}</p>
    {children}
  </div>
);

export const EmptyList = ({ rail, query }: { rail: Rail; query: string }) => {
  const [title, text] = emptyStateText(rail, query);
  return <Centered title={title} text={text} />;
};

interface NoSavedTonesProps {
  importing: boolean;
  importLabel: string;
  onImport: () => void;
  onHelp: () => void;
}

/** The empty library, with the way in: the import. */
export function NoSavedTones({ importing, importLabel, onImport, onHelp }: NoSavedTonesProps) {
  return (
    <Centered title="No Saved Tones" text={NO_SAVED}>
      <LibraryIcon className="order-first mb-2 size-10 text-muted-foreground" />
      <Button className="mt-2" disabled={importing} onClick={onImport}>
        {importing ? <Spinner /> : <CloudDownloadIcon />}
        {importLabel}
      </Button>
      <button type="button" className="text-xs text-muted-foreground underline-offset-4 hover:underline" onClick={onHelp}>
        Learn more about importing
      </button>
    </Centered>
  );
}

/** The recently played tones: for display only. */
export function RecentsGrid({ recents }: { recents: readonly ToneRefDto[] }) {
  if (recents.length === 0) return <Centered title="No recent tones" text="Tones you send to your Durud will appear here." />;
  return (
    <div data-slot="recents-grid" className="grid gap-4 p-4" style={{ gridTemplateColumns: "repeat(auto-fill, minmax(min(200px, calc(100% / 3 - 32px)), 1fr))" }}>
      {recents.map((tone, index) => {
        const group = ampGroupInfo(ampGroupOf(tone.payload.sigpath.map((effect) => effect.dspId)));
        const Glyph = categoryIcon(group.iconName);
        return (
          <div key={index} data-slot="recent-card" className="flex flex-col overflow-hidden rounded-xl border bg-card">
            <div className="flex aspect-video items-center justify-center bg-muted/40">
              <Glyph className="size-10 text-muted-foreground" />
            </div>
            <div className="flex flex-col gap-1 p-3">
              <span className="truncate font-medium">{tone.name}</span>
              <span className="flex items-center gap-1 text-xs text-muted-foreground">
                <Glyph className="size-3" /> {group.label}
              </span>
            </div>
          </div>
        );
      })}
    </div>
  );
}
