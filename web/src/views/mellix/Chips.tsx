import { Button } from "../../ui/button";

/** Rounded pills that wrap; each sends its own text (or what `onChoose` makes of it). */
export function Chips({ labels, disabled, onChoose }: { labels: readonly string[]; disabled: boolean; onChoose: (label: string) => void }) {
  if (labels.length === 0) return null;
  return (
    <div data-slot="chips" className="flex flex-wrap gap-2">
      {labels.map((label, index) => (
        <Button key={`${index}-${label}`} variant="outline" size="sm" className="h-auto rounded-full py-1 whitespace-normal" disabled={disabled} onClick={() => onChoose(label)}>
          {label}
        </Button>
      ))}
    </div>
  );
}
