// What opening the library found stays in every status for the whole run;
// the user is told once per run, in a warning that stays until dismissed.
import { useEffect } from "react";
import { toast } from "sonner";

const told = new Set<string>();

function tellLibraryNotice(notice: string | null | undefined): void {
  if (!notice || told.has(notice)) return;
  told.add(notice);
  toast.warning(notice, { id: `library-notice:${notice}`, duration: Infinity, closeButton: true });
}

export function useLibraryNotice(notice: string | null | undefined): void {
  useEffect(() => tellLibraryNotice(notice), [notice]);
}
