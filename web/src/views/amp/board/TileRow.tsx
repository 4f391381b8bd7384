import { slotKindInfo } from "../../../core/catalogue";
import { isSlotShownEnabled } from "../../../core/editorDerived";
import type { EditorSlot } from "../../../core/editorSlots";
import type { ToneEditorState } from "../../../core/toneEditorStore";
import { ClampedName } from "../../../ui/clamped-name";
import { cn } from "../../../ui/cn";

interface TileRowProps {
  editor: ToneEditorState;
  selected: number | null;
  onSelect: (slot: number | null) => void;
}

function Tile({ slot, on, selected, onClick }: { slot: EditorSlot; on: boolean; selected: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      data-slot="tile"
      data-on={on}
      aria-pressed={selected}
      // The whole model name, for a tile too narrow to show it.
      title={slot.displayName}
      className={cn(
        "flex min-h-16 min-w-0 flex-1 flex-col gap-1 rounded-xl border px-1 py-2 text-left transition-[transform,box-shadow] duration-180",
        on ? "bg-card" : "bg-muted/70 dark:bg-muted/40",
        selected && "scale-[1.025] shadow-lg ring-2 ring-[rgba(0,122,255,0.55)]",
      )}
      onClick={onClick}
    >
      <span className="flex items-center justify-between gap-1">
        <span className={cn("truncate text-[10px] font-bold uppercase", on ? "text-muted-foreground" : "text-muted-foreground/60")}>
          {slotKindInfo[slot.kind].displayName}
        </span>
        <span
          data-slot="tile-status"
          className={cn("size-2 shrink-0 rounded-full", on ? "bg-[rgb(52,222,89)]" : "border border-muted-foreground/60")}
        />
      </span>
      <ClampedName data-slot="tile-name" name={slot.displayName} className={cn("text-[13px] leading-tight font-semibold", !on && "text-muted-foreground")} />
    </button>
  );
}

/** One tile per slot; a click selects it, a click on the selected one clears the selection. */
export function TileRow({ editor, selected, onSelect }: TileRowProps) {
  return (
    <div data-slot="tile-row" className="flex w-full gap-2">
      {editor.slots.map((slot) => (
        <Tile
          key={slot.id}
          slot={slot}
          on={isSlotShownEnabled(slot, editor)}
          selected={selected === slot.id}
          onClick={() => onSelect(selected === slot.id ? null : slot.id)}
        />
      ))}
    </div>
  );
}

export function SlotDots({ slots, selected, onSelect }: { slots: EditorSlot[]; selected: number | null; onSelect: (slot: number) => void }) {
  return (
    <div data-slot="slot-dots" className="flex justify-center gap-2">
      {slots.map((slot) => (
        <button
          key={slot.id}
          type="button"
          aria-label={slot.displayName}
          className={cn("h-[7px] rounded-full transition-[width] duration-200", selected === slot.id ? "w-[18px]" : "w-[7px] bg-muted-foreground/40")}
          style={selected === slot.id ? { backgroundColor: slotKindInfo[slot.kind].color } : undefined}
          onClick={() => onSelect(slot.id)}
        />
      ))}
    </div>
  );
}
