import { toast } from "sonner";
import { uploadDiagnostics } from "../../core/connectionStore";

const UPLOAD_FAILED = "Couldn't send diagnostics.";

/** Sends the diagnostic log with one toast that follows the upload. */
export function sendDiagnostics(): void {
  const id = toast.loading("Sending diagnostics…");
  uploadDiagnostics().then(
    (reference) => toast.success("Diagnostics sent.", { id, description: `Reference: ${reference}` }),
    (failure: unknown) => toast.error(typeof failure === "string" ? failure : UPLOAD_FAILED, { id }),
  );
}
