import { SparklesIcon } from "lucide-react";
import { useEffect, useState } from "react";
import { mellixApi } from "../../core/api";
import { ampDisplayName, connectionStore } from "../../core/connectionStore";
import { currentTonePayload } from "../../core/editorDerived";
import { liveAuthStatus, liveMellixState } from "../../core/liveSnapshot";
import { useStore } from "../../core/store";
import { toneEditorStore } from "../../core/toneEditorStore";
import { Button } from "../../ui/button";
import { SignInDialog } from "../settings/SignInDialog";
import { ChatArea, type Composer } from "./ChatArea";
import { ConversationPanel } from "./ConversationPanel";
import { ProposedSavesProvider } from "./proposedSaves";
import { isSearchShortcut } from "./searchShortcut";
import { SearchDialog } from "./SearchDialog";
import { useConversations } from "./useConversations";

function SignInNotice() {
  const [signingIn, setSigningIn] = useState(false);
  return (
    <section data-slot="view" data-view="mellix" className="flex flex-1 flex-col items-center justify-center gap-3 p-6 text-center">
      <SparklesIcon className="size-8 text-muted-foreground" />
      <h2 className="text-xl font-semibold">Sign In to Use Mellix</h2>
      <p className="max-w-sm text-sm text-muted-foreground">Mellix runs on Parrow Gate's Durud AI, so it needs your Parrow Gate account.</p>
      <Button onClick={() => setSigningIn(true)}>Sign In</Button>
      <SignInDialog open={signingIn} onClose={() => setSigningIn(false)} />
    </section>
  );
}

/** The prompt's amp tone and device name go along only while an amp is connected. */
function submitPrompt(text: string) {
  const connection = connectionStore.get();
  const connected = connection.phase === "connected";
  const editor = toneEditorStore.get();
  const payload = connected ? currentTonePayload(editor.toneName, editor) : null;
  mellixApi.submit(text, payload, connected ? ampDisplayName(connection) : null).catch(() => {});
}

function useSearchShortcut(enabled: boolean, open: () => void) {
  useEffect(() => {
    if (!enabled) return;
    const onKey = (event: KeyboardEvent) => {
      if (!isSearchShortcut(event)) return;
      event.preventDefault();
      open();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [enabled, open]);
}

function MellixChat({ signedIn, account }: { signedIn: boolean; account: string | null }) {
  // A chat remembered from another account is never shown, not even while this one's is fetched.
  const state = liveMellixState(account);
  const connection = useStore(connectionStore);
  const editor = useStore(toneEditorStore);
  const [text, setText] = useState("");
  const [searching, setSearching] = useState(false);
  const serverConversationId = state?.serverConversationId ?? null;
  const conversations = useConversations(signedIn, account, serverConversationId);
  useSearchShortcut(signedIn, () => setSearching(true));

  const composer: Composer = {
    text,
    setText,
    send(prompt) {
      if (prompt.trim() === "" || state?.isGenerating) return;
      setText("");
      submitPrompt(prompt);
    },
  };
  const connected = connection.phase === "connected";
  const context = { connected, canSend: connected && !editor.isSendingTone, currentPayloadMetaId: editor.currentPayloadMetaId };

  return (
    <section data-slot="view" data-view="mellix" className="flex min-h-0 min-w-0 flex-1">
      <ConversationPanel conversations={conversations} currentId={serverConversationId} onSearch={() => setSearching(true)} />
      <ProposedSavesProvider>
        <ChatArea state={state} composer={composer} context={context} />
      </ProposedSavesProvider>
      <SearchDialog open={searching} onOpenChange={setSearching} list={conversations.list} onOpenConversation={conversations.open} />
    </section>
  );
}

/** The chat with the tone assistant; leaving it asks the core to save the open conversation. */
export function MellixView() {
  const auth = liveAuthStatus();
  useEffect(() => () => void mellixApi.flush().catch(() => {}), []);
  if (auth && !auth.isSignedIn) return <SignInNotice />;
  return <MellixChat signedIn={auth?.isSignedIn ?? false} account={auth?.accountEmail ?? null} />;
}
