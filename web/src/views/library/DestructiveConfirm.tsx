import { DestructiveConfirm as Confirm } from "../../ui/destructive-confirm";

interface DestructiveConfirmProps {
  open: boolean;
  title: string;
  text: string;
  action: string;
  onClose: () => void;
  onConfirm: () => void;
}

/** The library's removal question: its action in the solid destructive colour. */
export function DestructiveConfirm({ text, ...props }: DestructiveConfirmProps) {
  return <Confirm description={text} actionClassName="bg-destructive text-white hover:bg-destructive/90" {...props} />;
}
