import { libraryApi, uiLog } from "./api";
import { connectionStore } from "./connectionStore";
import { showConnectPrompt } from "./connectPrompt";
import { toneEditorActions } from "./toneEditorStore";
import type { ToneRefDto } from "./types";

/** Plays a tone on the connected amp; otherwise asks the user to connect. Answers whether it was sent. */
export function playTone(tone: ToneRefDto): boolean {
  const { phase } = connectionStore.get();
  if (phase !== "connected") {
    uiLog(`playTone ${JSON.stringify(tone.name)} ignored: phase=${phase}`);
    showConnectPrompt();
    return false;
  }
  toneEditorActions.sendTone(tone);
  libraryApi.addRecent(tone).catch(() => {});
  return true;
}
