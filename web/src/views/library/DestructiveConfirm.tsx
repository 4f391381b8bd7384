import { DestructiveConfirm as Confirm } from "../../ui/destructive-confirm";
import { useLastPresent } from "../../ui/useLastPresent";

export interface RemovalQuestion {
  title: string;
  text: string;
}

interface DestructiveConfirmProps {
  /** Open while there is a question. */
  question: RemovalQuestion | null;
  action: string;
  onClose: () => void;
  onConfirm: () => void;
}

/** The library's removal question: its action in the solid destructive colour. */
export function DestructiveConfirm({ question, ...props }: DestructiveConfirmProps) {
  // The answered question stays readable while the dialog fades out.
  const shown = useLastPresent(question);
  return (
    <Confirm
      open={question !== null}
      title={shown?.title}
      description={shown?.text}
      actionClassName="bg-destructive text-white hover:bg-destructive/90"
      {...props}
    />
  );
}
