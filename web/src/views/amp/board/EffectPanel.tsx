import { CheckIcon, ChevronDownIcon, PowerIcon } from "lucide-react";
import { modelChoices, slotKindInfo } from "../../../core/catalogue";
import { chosenModelName, visibleParameters } from "../../../core/editorDerived";
import type { EditorSlot } from "../../../core/editorSlots";
import { toneEditorActions } from "../../../core/toneEditorStore";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../../../ui/dropdown-menu";
import { Kbd } from "../../../ui/kbd";
import { ParameterControl } from "../controls/ParameterControl";

const MAX_COLUMNS = 4;

function Title({ slot }: { slot: EditorSlot }) {
  const choices = modelChoices(slot.kind);
  const title = chosenModelName(slot, choices);
  const titleClass = cn("truncate text-[28px] font-semibold", !slot.isEnabled && "opacity-50");
  if (choices.length <= 1) return <h2 data-slot="effect-title" className={titleClass}>{title}</h2>;
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <button type="button" data-slot="effect-title" className={cn("flex min-w-0 items-center gap-1 text-left", titleClass)}>
          <span className="truncate">{title}</span>
          <ChevronDownIcon className="size-5 shrink-0 text-muted-foreground" />
        </button>
      </DropdownMenuTrigger>
      <DropdownMenuContent className="max-h-80">
        {choices.map((choice) => (
          <DropdownMenuItem
            key={choice.id}
            role="menuitemcheckbox"
            aria-checked={choice.name === title}
            onSelect={() => {
              // The checked entry is what the slot holds, even a reverb mode a little off its exact value.
              if (choice.name !== title) toneEditorActions.chooseEffect(choice.name, slot, choices);
            }}
          >
            <span className="flex-1">{choice.name}</span>
            {choice.name === title && <CheckIcon />}
          </DropdownMenuItem>
        ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function Lamp({ lit }: { lit: boolean }) {
  return (
    <span data-slot="slot-lamp" data-lit={lit} className="flex size-[34px] shrink-0 items-center justify-center rounded-full border bg-muted shadow-inner">
      <span
        className="size-[14px] rounded-full bg-green-500"
        style={lit ? { filter: "brightness(0.86)", boxShadow: "0 0 10px rgb(34 197 94)" } : { filter: "brightness(0.085)" }}
      />
    </span>
  );
}

/** The editor of the selected slot: title with its model chooser, lamp, controls, Bypass/Enable. */
export function EffectPanel({ slot }: { slot: EditorSlot | null }) {
  const body = () => {
    if (!slot) return <p className="text-center text-sm text-muted-foreground">Select an effect above to edit its parameters.</p>;
    if (slot.isMissingPlaceholder) return <p className="text-center text-sm text-muted-foreground">This slot is unrecognized by the amp's live state.</p>;
    const accent = slotKindInfo[slot.kind].color;
    const parameters = visibleParameters(slot);
    const columns = Math.max(1, Math.min(parameters.length, MAX_COLUMNS));
    return (
      <>
        <div className="flex items-center justify-between gap-3">
          <Title slot={slot} />
          <Lamp lit={slot.isEnabled} />
        </div>
        <div
          data-slot="control-grid"
          className="grid justify-center gap-x-2 gap-y-4"
          style={{ gridTemplateColumns: `repeat(${columns}, minmax(74px, 96px))` }}
        >
          {parameters.map((parameter) => (
            <div key={parameter.index} className="flex justify-center">
              <ParameterControl slot={slot} parameter={parameter} accent={accent} />
            </div>
          ))}
        </div>
        <Button
          variant="outline"
          className="h-10 w-full"
          onClick={() => toneEditorActions.toggleEffect(slot.writableDspId, !slot.isEnabled)}
        >
          <PowerIcon style={slot.isEnabled ? { color: accent } : undefined} />
          {slot.isEnabled ? "Bypass" : "Enable"}
          <Kbd>⏎</Kbd>
        </Button>
      </>
    );
  };
  return (
    <section data-slot="effect-panel" className="flex w-96 max-w-[420px] min-w-[340px] flex-col gap-[18px] rounded-2xl border bg-card p-[22px] shadow-md">
      {body()}
    </section>
  );
}
