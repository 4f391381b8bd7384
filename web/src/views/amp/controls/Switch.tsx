import type { KeyboardEvent } from "react";
import { cn } from "../../../ui/cn";

export interface SwitchProps {
  label: string;
  offLabel: string;
  onLabel: string;
  value: number;
  accent: string;
  bypassed?: boolean;
  onChange: (value: number) => void;
}

export const isSwitchOn = (value: number): boolean => value > 0.5;

function Half({ text, filled, accent }: { text: string; filled: boolean; accent: string }) {
  return (
    <span
      className={cn("flex flex-1 items-center justify-center px-1 text-[10px] font-semibold", filled ? "text-white" : "text-muted-foreground")}
      style={filled ? { backgroundColor: accent } : undefined}
    >
      {text}
    </span>
  );
}

/** A two-position rocker: the upper half is on (1), the lower half off (0). */
export function Switch({ label, offLabel, onLabel, value, accent, bypassed = false, onChange }: SwitchProps) {
  const on = isSwitchOn(value);
  const flip = () => onChange(on ? 0 : 1);
  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (event.key !== " " && event.key !== "Enter") return;
    event.preventDefault();
    event.stopPropagation();
    flip();
  };
  return (
    <div data-slot="switch" className={cn("flex w-[74px] flex-col items-center gap-1", bypassed && "opacity-72")}>
      <button
        type="button"
        role="switch"
        aria-checked={on}
        aria-label={label}
        className="flex h-[68px] w-[52px] flex-col overflow-hidden rounded-lg border bg-background outline-none focus-visible:ring-2 focus-visible:ring-ring"
        onClick={flip}
        onKeyDown={onKeyDown}
      >
        <Half text={onLabel} filled={on} accent={accent} />
        <Half text={offLabel} filled={!on} accent={accent} />
      </button>
      <span className="w-full truncate text-center text-[11px] font-semibold">{label}</span>
      <span className="text-[10px] text-muted-foreground">{on ? onLabel : offLabel}</span>
    </div>
  );
}
