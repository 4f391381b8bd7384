import { useState } from "react";
import { liveAuthStatus } from "../../core/liveSnapshot";
import { Button } from "../../ui/button";
import { DialogDescription } from "../../ui/dialog";
import { Spinner } from "../../ui/feedback";
import { SignInForm } from "../settings/SignInForm";
import { StepFrame, type StepProps } from "./WelcomeSteps";

const FORM_ID = "welcome-sign-in";

/** Sign-in before the import; a successful sign-in goes on to the import. */
export function LoginStep({ go }: StepProps) {
  const auth = liveAuthStatus();
  const [form, setForm] = useState({ maySubmit: false, signingIn: false });
  return (
    <StepFrame title="Sign in with Parrow Gate">
      <DialogDescription>Browse and sync tones from ToneHarbor with your Parrow Gate account.</DialogDescription>
      {auth === undefined ? (
        <Spinner className="mx-auto size-6" />
      ) : (
        <>
          <SignInForm formId={FORM_ID} onSuccess={() => go("import")} onStateChange={setForm} />
          <Button type="submit" form={FORM_ID} disabled={!form.maySubmit}>
            {form.signingIn && <Spinner />}
            Log In
          </Button>
        </>
      )}
      <Button variant="ghost" onClick={() => go("choose")}>
        Back
      </Button>
    </StepFrame>
  );
}
