import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { Button } from "../../ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Spinner } from "../../ui/feedback";
import { SignInForm, type SignInFormState } from "./SignInForm";

const FORM_ID = "parrow-gate-sign-in";

/** The Parrow Gate sign-in as a dialog; without `onSuccess`, signing in closes it. */
export function SignInDialog({ open, onClose, onSuccess }: { open: boolean; onClose: () => void; onSuccess?: () => void }) {
  const [state, setState] = useState<SignInFormState>({ maySubmit: false, signingIn: false });
  const onStateChange = useCallback((next: SignInFormState) => setState(next), []);
  // A sign-in that succeeds after the dialog was cancelled does what the caller wants now: nothing.
  const latest = useRef({ open, succeeded: onSuccess ?? onClose });
  useLayoutEffect(() => {
    latest.current = { open, succeeded: onSuccess ?? onClose };
  });
  const succeeded = useCallback(() => latest.current.open && latest.current.succeeded(), []);

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent showCloseButton={false}>
        <DialogHeader>
          <DialogTitle>Sign in with Parrow Gate</DialogTitle>
          <DialogDescription>Browse and sync tones from ToneHarbor with your Parrow Gate account.</DialogDescription>
        </DialogHeader>
        {/* Mounted only while open, so closing forgets what was typed. */}
        <SignInForm formId={FORM_ID} onSuccess={succeeded} onStateChange={onStateChange} />
        <DialogFooter>
          <Button variant="outline" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" form={FORM_ID} disabled={!state.maySubmit}>
            {state.signingIn && <Spinner />}
            Log In
          </Button>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
