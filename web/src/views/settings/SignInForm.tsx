import { useEffect, useRef, useState, type FormEvent, type RefObject } from "react";
import { accountApi } from "../../core/api";
import { liveAuthStatus } from "../../core/liveSnapshot";
import { Input } from "../../ui/input";

export interface SignInFormState {
  maySubmit: boolean;
  signingIn: boolean;
}

function Field({
  label,
  field,
  onChange,
  ...input
}: {
  label: string;
  type: string;
  autoComplete: string;
  field: RefObject<HTMLInputElement | null>;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <label className="flex flex-col gap-1.5 text-sm font-medium">
      {label}
      <Input ref={field} onChange={(event) => onChange(event.target.value)} {...input} />
    </label>
  );
}

/** The Parrow Gate e-mail and password; the caller's own "Log In" button submits it through `form={formId}`. */
export function SignInForm({
  formId,
  onSuccess,
  onStateChange,
}: {
  formId: string;
  onSuccess: () => void;
  onStateChange?: (state: SignInFormState) => void;
}) {
  const status = liveAuthStatus();
  const [email, setEmail] = useState<string | null>(null);
  const [password, setPassword] = useState("");
  const [attempted, setAttempted] = useState(false);
  const emailField = useRef<HTMLInputElement>(null);
  const passwordField = useRef<HTMLInputElement>(null);

  // The e-mail starts as the remembered one once the status is known.
  const shownEmail = email ?? status?.rememberedEmail ?? "";
  const signingIn = status?.isSigningIn ?? false;
  const maySubmit = shownEmail.trim() !== "" && password !== "" && !signingIn;

  useEffect(() => onStateChange?.({ maySubmit, signingIn }), [onStateChange, maySubmit, signingIn]);

  // Focus goes where typing starts, once the remembered e-mail is known.
  const statusKnown = status !== undefined;
  const startsEmpty = (status?.rememberedEmail ?? "") === "";
  // Only the first known status decides; later statuses leave the focus alone. A status
  // known at once still waits for the dialog around the form, whose own first focus
  // comes after this effect.
  useEffect(() => {
    if (!statusKnown) return;
    const field = startsEmpty ? emailField : passwordField;
    queueMicrotask(() => field.current?.focus());
  }, [statusKnown]);

  // One sign-in at a time: the status says so only once the core has started it.
  const loggingIn = useRef(false);
  // An answer that comes after the form has gone belongs to nobody.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!maySubmit || loggingIn.current) return;
    loggingIn.current = true;
    setAttempted(true);
    accountApi
      .logIn(shownEmail, password)
      .then(
        (succeeded) => {
          if (succeeded && mounted.current) onSuccess();
        },
        () => {},
      )
      .finally(() => {
        loggingIn.current = false;
      });
  };

  const error = attempted && !signingIn ? status?.error : null;

  return (
    <form id={formId} onSubmit={submit} className="flex flex-col gap-3">
      <Field label="Email" type="email" autoComplete="email" field={emailField} value={shownEmail} onChange={setEmail} />
      <Field label="Password" type="password" autoComplete="current-password" field={passwordField} value={password} onChange={setPassword} />
      {error && <p className="text-sm text-destructive">{error}</p>}
      <p className="text-center text-xs text-muted-foreground">
        Your password is not stored. Session tokens are saved in device secure storage.
      </p>
    </form>
  );
}
