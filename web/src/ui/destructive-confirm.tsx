// A question before something is removed or replaced: "Cancel" and the
// destructive action; a dismissal by any means answers "no".
import type { ReactNode } from "react";
import { buttonVariants } from "./button";
import {
  ConfirmDialog,
  ConfirmDialogAction,
  ConfirmDialogCancel,
  ConfirmDialogContent,
  ConfirmDialogDescription,
  ConfirmDialogFooter,
  ConfirmDialogHeader,
  ConfirmDialogTitle,
} from "./confirm-dialog";

interface DestructiveConfirmProps {
  open: boolean;
  title: ReactNode;
  /** Left out, the dialog is described by its title alone. */
  description?: ReactNode;
  action: string;
  actionClassName?: string;
  onClose: () => void;
  onConfirm: () => void;
}

export function DestructiveConfirm({ open, title, description, action, actionClassName, onClose, onConfirm }: DestructiveConfirmProps) {
  const described = description === undefined ? { "aria-describedby": undefined } : {};
  return (
    <ConfirmDialog open={open} onOpenChange={(next) => !next && onClose()}>
      <ConfirmDialogContent {...described}>
        <ConfirmDialogHeader>
          <ConfirmDialogTitle>{title}</ConfirmDialogTitle>
          {description !== undefined && <ConfirmDialogDescription>{description}</ConfirmDialogDescription>}
        </ConfirmDialogHeader>
        <ConfirmDialogFooter>
          <ConfirmDialogCancel>Cancel</ConfirmDialogCancel>
          <ConfirmDialogAction className={actionClassName ?? buttonVariants({ variant: "destructive" })} onClick={onConfirm}>
            {action}
          </ConfirmDialogAction>
        </ConfirmDialogFooter>
      </ConfirmDialogContent>
    </ConfirmDialog>
  );
}
