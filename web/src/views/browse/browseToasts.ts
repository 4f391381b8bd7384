import { toast } from "sonner";
import { failureText } from "../library/libraryErrors";

/** A Browse failure as an error toast, the text as its id so that repeats refresh one toast. */
export function showBrowseError(failure: unknown, fallback: string): void {
  const text = failureText(failure, fallback);
  toast.error(text, { id: text });
}
