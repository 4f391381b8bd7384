// The import entry of the Library view: runs the import when signed in, else
// asks for the sign-in first; also answers the start request "import".
import { useEffect, useState } from "react";
import { startRequestStore, startRequests } from "../../core/onboarding";
import { useStore } from "../../core/store";
import type { AuthStatus } from "../../core/types";
import { SignInDialog } from "../settings/SignInDialog";
import { importLabel, importRun, runImport } from "./importAction";

/** Whether the sign-in status is known and not about to change by itself (restoring or signing in). */
const accountSettled = (auth: AuthStatus | undefined) => auth !== undefined && !auth.isRestoring && !auth.isSigningIn;

export function useImportAction(auth: AuthStatus | undefined) {
  const { running } = useStore(importRun);
  const [signInOpen, setSignInOpen] = useState(false);

  // An import outlives the view: its toast and tick still come.
  const importNow = () => void runImport();
  const start = (status: AuthStatus | undefined) => (status?.isSignedIn ? importNow() : setSignInOpen(true));

  // The request waits until the account is known and settled, so a signed-in
  // user is never asked to sign in because the status had not come yet.
  const { pending } = useStore(startRequestStore);
  const settled = accountSettled(auth);
  useEffect(() => {
    if (settled && pending === "import" && startRequests.consume("import")) start(auth);
    // Only a newly placed or newly runnable request starts an import, with the status known then.
  }, [pending, settled]);

  // A request waiting for the account shows as under way, as the import it becomes.
  const busy = running || (pending === "import" && !settled);
  const signedIn = auth?.isSignedIn ?? false;
  return {
    importing: busy,
    label: importLabel(busy, signedIn),
    signedIn,
    start: () => start(auth),
    signIn: (
      <SignInDialog
        open={signInOpen && auth !== undefined}
        onClose={() => setSignInOpen(false)}
        onSuccess={() => {
          setSignInOpen(false);
          importNow();
        }}
      />
    ),
  };
}
