// The "connect your amp" bar: raised when a tone cannot be played, lowered
// by itself after a few seconds or when the user chooses it.
import { createStore } from "./store";

export const CONNECT_PROMPT_MS = 4000;

export const connectPromptStore = createStore({ visible: false });
let hideTimer: ReturnType<typeof setTimeout> | undefined;

export function showConnectPrompt(): void {
  clearTimeout(hideTimer);
  hideTimer = setTimeout(hideConnectPrompt, CONNECT_PROMPT_MS);
  if (!connectPromptStore.get().visible) connectPromptStore.set({ visible: true });
}

export function hideConnectPrompt(): void {
  clearTimeout(hideTimer);
  hideTimer = undefined;
  if (connectPromptStore.get().visible) connectPromptStore.set({ visible: false });
}
