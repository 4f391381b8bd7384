// A question that needs an answer: no close button, confirm and cancel side by side.
import * as AlertDialogPrimitive from "@radix-ui/react-alert-dialog";
import type { ComponentProps } from "react";
import { buttonVariants } from "./button";
import { cn } from "./cn";
import { overlayClassName } from "./dialog";
import { useReturnFocus } from "./return-focus";

export const ConfirmDialog = (props: ComponentProps<typeof AlertDialogPrimitive.Root>) => (
  <AlertDialogPrimitive.Root data-slot="confirm-dialog" {...props} />
);

export function ConfirmDialogContent({
  className,
  size = "default",
  onCloseAutoFocus,
  ...props
}: Omit<ComponentProps<typeof AlertDialogPrimitive.Content>, "ref"> & { size?: "default" | "sm" }) {
  const focusReturn = useReturnFocus(onCloseAutoFocus);
  return (
    <AlertDialogPrimitive.Portal>
      {/* The alert dialog's own overlay: a plain dialog overlay needs an enclosing dialog. */}
      <AlertDialogPrimitive.Overlay data-slot="dialog-overlay" className={overlayClassName} />
      <AlertDialogPrimitive.Content
        data-slot="confirm-dialog-content"
        data-size={size}
        {...focusReturn}
        className={cn(
          "group/confirm popup-motion fixed top-1/2 left-1/2 z-50 grid w-full max-w-xs -translate-x-1/2 -translate-y-1/2 gap-4 rounded-xl bg-popover p-4 text-sm text-popover-foreground ring-1 ring-foreground/10 outline-none data-[size=default]:sm:max-w-sm",
          className,
        )}
        {...props}
      />
    </AlertDialogPrimitive.Portal>
  );
}

export const ConfirmDialogHeader = ({ className, ...props }: ComponentProps<"div">) => (
  <div
    data-slot="confirm-dialog-header"
    className={cn("grid gap-1.5 text-center group-data-[size=default]/confirm:sm:text-left", className)}
    {...props}
  />
);

export const ConfirmDialogFooter = ({ className, ...props }: ComponentProps<"div">) => (
  <div
    data-slot="confirm-dialog-footer"
    className={cn(
      "-mx-4 -mb-4 flex flex-col-reverse gap-2 rounded-b-xl border-t bg-muted/50 p-4 group-data-[size=sm]/confirm:grid group-data-[size=sm]/confirm:grid-cols-2 sm:flex-row sm:justify-end",
      className,
    )}
    {...props}
  />
);

export const ConfirmDialogTitle = ({ className, ...props }: ComponentProps<typeof AlertDialogPrimitive.Title>) => (
  <AlertDialogPrimitive.Title data-slot="confirm-dialog-title" className={cn("text-base font-medium", className)} {...props} />
);

export const ConfirmDialogDescription = ({ className, ...props }: ComponentProps<typeof AlertDialogPrimitive.Description>) => (
  <AlertDialogPrimitive.Description data-slot="confirm-dialog-description" className={cn("text-sm text-muted-foreground", className)} {...props} />
);

export const ConfirmDialogAction = ({ className, ...props }: ComponentProps<typeof AlertDialogPrimitive.Action>) => (
  <AlertDialogPrimitive.Action data-slot="confirm-dialog-action" className={cn(buttonVariants(), className)} {...props} />
);

export const ConfirmDialogCancel = ({ className, ...props }: ComponentProps<typeof AlertDialogPrimitive.Cancel>) => (
  <AlertDialogPrimitive.Cancel data-slot="confirm-dialog-cancel" className={cn(buttonVariants({ variant: "outline" }), className)} {...props} />
);
