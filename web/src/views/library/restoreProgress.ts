// An undone deletion saves its tones anew one at a time, which takes a while
// for many: a notice tells how far it has come. It lives with the page's
// toasts, not the view, so leaving or redrawing the view keeps it.
import { toast } from "sonner";

let restores = 0;

/** The notice of one restore of `total` tones; none for a single tone, which is back at once. */
export function restoreProgress(total: number) {
  const id = `library-restore:${restores++}`;
  const shown = total > 1;
  return {
    /** Before the tone at the index (from 0) is saved. */
    at(index: number) {
      if (shown) toast.loading(`Restoring tone ${index + 1} of ${total}…`, { id, duration: Infinity });
    },
    done() {
      if (shown) toast.dismiss(id);
    },
  };
}
