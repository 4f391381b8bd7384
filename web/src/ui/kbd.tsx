import type { ComponentProps } from "react";
import { isMacintosh } from "../core/shellOperations";
import { cn } from "./cn";

export function Kbd({ className, ...props }: ComponentProps<"kbd">) {
  return (
    <kbd
      data-slot="kbd"
      className={cn(
        "pointer-events-none inline-flex h-5 min-w-5 select-none items-center justify-center rounded-[4px] bg-muted px-1.5 font-sans text-[10px] font-medium text-muted-foreground in-data-[slot=tooltip-content]:bg-background/20 in-data-[slot=tooltip-content]:text-background",
        className,
      )}
      {...props}
    />
  );
}

export function KbdGroup({ className, ...props }: ComponentProps<"span">) {
  return <span data-slot="kbd-group" className={cn("inline-flex items-center gap-1", className)} {...props} />;
}

/** The modifier as the platform writes it on key caps. */
export const modifierKeyLabel = () => (isMacintosh() ? "⌘" : "Ctrl");
