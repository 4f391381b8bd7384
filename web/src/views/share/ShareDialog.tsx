// Sharing one tone or a named collection as a link, then handing the link on.
import { CheckIcon, CopyIcon } from "lucide-react";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { toast } from "sonner";
import { shareTone } from "../../core/api";
import { liveAuthStatus } from "../../core/liveSnapshot";
import { openUrl } from "../../core/shellOperations";
import type { SharedTone } from "../../core/types";
import { Button } from "../../ui/button";
import { Spinner } from "../../ui/feedback";
import { Input } from "../../ui/input";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "../../ui/sheet";
import { SignInDialog } from "../settings/SignInDialog";
import { maxShareNameLength, newShareId, validShareName } from "./shareRules";
import { shareIntentUrl, shareMessage, shareTargets } from "./shareTargets";
import { ShareLogo } from "./ShareLogo";

export interface ShareRequest {
  name: string;
  tones: SharedTone[];
}

type ShareState =
  | { status: "naming" }
  | { status: "creating"; name: string }
  | { status: "ready"; name: string; url: string }
  | { status: "error"; name: string; message: string };

const COPIED_MS = 2000;

export function ShareDialog({ request, onClose }: { request: ShareRequest | null; onClose: () => void }) {
  const link = useShareLink(request);
  return (
    <Sheet open={request !== null} onOpenChange={(open) => !open && onClose()}>
      <SheetContent data-slot="share-dialog" className="w-full sm:max-w-md">
        {request && link.state && <ShareBody request={request} state={link.state} create={link.create} />}
      </SheetContent>
    </Sheet>
  );
}

/** The link's state for the open request; it starts over, with a new id, for every request. */
function useShareLink(request: ShareRequest | null) {
  const [state, setState] = useState<ShareState | null>(null);
  const attempt = useRef(0);
  const shown = useRef(request);

  const create = (name: string) => {
    // A link for a request no longer shown would be made public for nobody to see.
    if (request === null || request !== shown.current) return;
    const mine = ++attempt.current;
    setState({ status: "creating", name });
    shareTone(newShareId(), name, request.tones).then(
      (url) => mine === attempt.current && setState({ status: "ready", name, url }),
      (failure) =>
        mine === attempt.current &&
        setState({ status: "error", name, message: typeof failure === "string" ? failure : "Could not create the share link." }),
    );
  };

  useEffect(() => {
    shown.current = request;
    attempt.current += 1;
    if (request === null) return setState(null);
    // A single tone's link is made at once, under the tone's own name.
    if (request.tones.length > 1) setState({ status: "naming" });
    else create(request.name);
  }, [request]);

  return { state, create };
}

function ShareBody({ request, state, create }: { request: ShareRequest; state: ShareState; create: (name: string) => void }) {
  const several = request.tones.length > 1;
  return (
    <div className="flex flex-col gap-4">
      <SheetHeader>
        <SheetTitle>{several ? `Share ${request.tones.length} Tones` : `Share “${request.name}”`}</SheetTitle>
        <SheetDescription>{`Anyone with the link can open ${several ? "these tones" : "this tone"} in Brindmoor.`}</SheetDescription>
      </SheetHeader>
      <div className="px-4">
        {state.status === "naming" && <NameForm initial={request.name} onSubmit={create} />}
        {state.status === "creating" && (
          <p className="flex items-center gap-2 text-sm text-muted-foreground">
            <Spinner /> Creating share link…
          </p>
        )}
        {state.status === "error" && <ShareFailure message={state.message} retry={() => create(state.name)} />}
        {state.status === "ready" && <ShareLink url={state.url} message={shareMessage(state.name, request.tones.length)} />}
      </div>
    </div>
  );
}

/** The failure and the way on: signed out, a new try cannot work, so it offers the sign-in, then tries again. */
function ShareFailure({ message, retry }: { message: string; retry: () => void }) {
  const auth = liveAuthStatus();
  const [signInOpen, setSignInOpen] = useState(false);
  const signedOut = auth !== undefined && !auth.isSignedIn && !auth.isRestoring;
  return (
    <div className="flex flex-col items-start gap-3">
      <p role="alert" className="text-sm text-destructive">
        {message}
      </p>
      {signedOut ? (
        <Button variant="outline" onClick={() => setSignInOpen(true)}>
          Sign In
        </Button>
      ) : (
        <Button variant="outline" onClick={retry}>
          Try Again
        </Button>
      )}
      <SignInDialog
        open={signInOpen}
        onClose={() => setSignInOpen(false)}
        onSuccess={() => {
          setSignInOpen(false);
          retry();
        }}
      />
    </div>
  );
}

function NameForm({ initial, onSubmit }: { initial: string; onSubmit: (name: string) => void }) {
  const [text, setText] = useState(initial);
  const valid = validShareName(text);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (valid !== null) onSubmit(valid);
  };
  return (
    <form onSubmit={submit} className="flex flex-col gap-3">
      <Input autoFocus aria-label="Collection name" placeholder="Collection name" maxLength={maxShareNameLength} value={text} onChange={(event) => setText(event.target.value)} />
      <Button type="submit" disabled={valid === null}>
        Create Link
      </Button>
    </form>
  );
}

function ShareLink({ url, message }: { url: string; message: string }) {
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () =>
    navigator.clipboard.writeText(url).then(
      () => setCopied(true),
      () => toast.error("Could not copy the link."),
    );

  return (
    <div className="flex flex-col gap-4">
      <div className="grid grid-cols-3 gap-3">
        {shareTargets.map((target) => (
          <button
            key={target.key}
            type="button"
            aria-label={`Share on ${target.label}`}
            onClick={() => void openUrl(shareIntentUrl(target, url, message)).catch(() => {})}
            className="flex flex-col items-center gap-1.5 rounded-lg p-2 text-xs hover:bg-muted"
          >
            <span className="flex size-11 items-center justify-center rounded-full text-white" style={{ backgroundColor: target.color }}>
              <ShareLogo target={target.key} />
            </span>
            {target.label}
          </button>
        ))}
      </div>
      <div className="flex items-center gap-2">
        <Input readOnly aria-label="Share link" value={url} className="font-mono text-xs" onFocus={(event) => event.target.select()} />
        <Button variant="outline" onClick={copy}>
          {copied ? <CheckIcon className="text-green-600" /> : <CopyIcon />}
          {copied ? "Copied" : "Copy"}
        </Button>
      </div>
    </div>
  );
}
