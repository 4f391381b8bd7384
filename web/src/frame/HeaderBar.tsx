import { Button } from "../ui/button";

export interface AmpHeaderProps {
  ampName: string;
  canCreate: boolean;
  canSave: boolean;
  canUndo: boolean;
  onNewTone: () => void;
  onSave: () => void;
  onUndo: () => void;
}

const bar = "flex h-14 shrink-0 items-center gap-2 border-b px-6";

export const MellixHeader = () => (
  <header data-slot="header-bar" className={bar}>
    <h1 className="text-base font-semibold">Mellix</h1>
  </header>
);

/** The amp header row; its buttons raise the Durud view's request counters. */
export function AmpHeader({ ampName, canCreate, canSave, canUndo, onNewTone, onSave, onUndo }: AmpHeaderProps) {
  return (
    <header data-slot="header-bar" className={bar}>
      <h1 className="mr-auto truncate text-base font-semibold">{ampName}</h1>
      <Button variant="outline" size="sm" disabled={!canCreate} onClick={onNewTone}>
        New Tone
      </Button>
      <Button variant="outline" size="sm" disabled={!canUndo} onClick={onUndo}>
        Undo
      </Button>
      <Button size="sm" disabled={!canSave} onClick={onSave}>
        Save
      </Button>
    </header>
  );
}
