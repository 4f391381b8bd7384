// Library failures as toasts. The text is the toast's id, so a command's
// failure and the status's lastError that carries it show once, and a later
// failure with the same text shows (or refreshes) again.
import { toast } from "sonner";

const FALLBACK = "The library could not be changed.";

export const failureText = (failure: unknown, fallback: string): string => (typeof failure === "string" ? failure : fallback);

export function showLibraryError(failure: unknown): void {
  const text = failureText(failure, FALLBACK);
  toast.error(text, { id: text });
}

/** Runs a library command; a failure is shown and answered as undefined. */
export async function libraryCommand<T>(command: () => Promise<T>): Promise<{ value: T } | undefined> {
  try {
    return { value: await command() };
  } catch (failure) {
    showLibraryError(failure);
    return undefined;
  }
}
