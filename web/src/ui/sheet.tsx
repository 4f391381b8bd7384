import * as SheetPrimitive from "@radix-ui/react-dialog";
import type { ComponentProps } from "react";
import { cn } from "./cn";
import { DialogOverlay, PanelCloseButton } from "./dialog";
import { useReturnFocus } from "./return-focus";
import { unlessOnWindowChrome } from "./window-chrome";

export const Sheet = (props: ComponentProps<typeof SheetPrimitive.Root>) => <SheetPrimitive.Root data-slot="sheet" {...props} />;

type Side = "top" | "right" | "bottom" | "left";

// Side sheets start below the window's title strip (36 px), which lies above them.
const sideClasses: Record<Side, string> = {
  right: "top-9 bottom-0 right-0 w-3/4 border-l sm:max-w-sm",
  left: "top-9 bottom-0 left-0 w-3/4 border-r sm:max-w-sm",
  top: "inset-x-0 top-0 h-auto border-b",
  bottom: "inset-x-0 bottom-0 h-auto border-t",
};

export function SheetContent({
  className,
  children,
  side = "right",
  showCloseButton = true,
  onInteractOutside,
  onCloseAutoFocus,
  ...props
}: Omit<ComponentProps<typeof SheetPrimitive.Content>, "ref"> & { side?: Side; showCloseButton?: boolean }) {
  const focusReturn = useReturnFocus(onCloseAutoFocus);
  return (
    <SheetPrimitive.Portal>
      <DialogOverlay />
      <SheetPrimitive.Content
        data-slot="sheet-content"
        data-side={side}
        {...focusReturn}
        onInteractOutside={unlessOnWindowChrome(onInteractOutside)}
        className={cn(
          "fixed z-50 flex flex-col gap-4 bg-popover text-sm text-popover-foreground shadow-lg transition duration-200 ease-in-out",
          sideClasses[side],
          className,
        )}
        {...props}
      >
        {children}
        {showCloseButton && <PanelCloseButton className="top-3 right-3" />}
      </SheetPrimitive.Content>
    </SheetPrimitive.Portal>
  );
}

export const SheetHeader = ({ className, ...props }: ComponentProps<"div">) => (
  <div data-slot="sheet-header" className={cn("flex flex-col gap-0.5 p-4", className)} {...props} />
);

export const SheetTitle = ({ className, ...props }: ComponentProps<typeof SheetPrimitive.Title>) => (
  <SheetPrimitive.Title data-slot="sheet-title" className={cn("text-base font-medium", className)} {...props} />
);

export const SheetDescription = ({ className, ...props }: ComponentProps<typeof SheetPrimitive.Description>) => (
  <SheetPrimitive.Description data-slot="sheet-description" className={cn("text-sm text-muted-foreground", className)} {...props} />
);
