import {
  ConfirmDialog,
  ConfirmDialogAction,
  ConfirmDialogCancel,
  ConfirmDialogContent,
  ConfirmDialogDescription,
  ConfirmDialogFooter,
  ConfirmDialogHeader,
  ConfirmDialogTitle,
} from "../../ui/confirm-dialog";

interface DestructiveConfirmProps {
  open: boolean;
  title: string;
  text: string;
  action: string;
  onClose: () => void;
  onConfirm: () => void;
}

/** A question before something is removed: "Cancel" and the removing action in the destructive colour. */
export function DestructiveConfirm({ open, title, text, action, onClose, onConfirm }: DestructiveConfirmProps) {
  return (
    <ConfirmDialog open={open} onOpenChange={(next) => !next && onClose()}>
      <ConfirmDialogContent>
        <ConfirmDialogHeader>
          <ConfirmDialogTitle>{title}</ConfirmDialogTitle>
          <ConfirmDialogDescription>{text}</ConfirmDialogDescription>
        </ConfirmDialogHeader>
        <ConfirmDialogFooter>
          <ConfirmDialogCancel>Cancel</ConfirmDialogCancel>
          <ConfirmDialogAction className="bg-destructive text-white hover:bg-destructive/90" onClick={onConfirm}>
            {action}
          </ConfirmDialogAction>
        </ConfirmDialogFooter>
      </ConfirmDialogContent>
    </ConfirmDialog>
  );
}
