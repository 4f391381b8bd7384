// Loads fresh copies of the page's core modules over a fake shell, so each
// test starts from the stores' initial state and their load-time subscriptions.
import { vi } from "vitest";
import { installFakeShell, type FakeShell } from "./test-shell";
import type { DurudTonePayload, Effect } from "./core/types";

type Answers = Parameters<typeof installFakeShell>[0];

/** The page as the program starts it: the session storage is gone with the program before. */
export async function loadCore(answers: Answers = {}) {
  sessionStorage.clear();
  return reloadCore(answers);
}

/** The page loaded anew in the same run of the program: the session storage stays. */
export async function reloadCore(answers: Answers = {}) {
  vi.resetModules();
  const shell = installFakeShell({ ui_log: { ok: true, value: null }, durud_send_tone: { ok: true, value: null }, ...answers });
  const editor = await import("./core/toneEditorStore");
  const connection = await import("./core/connectionStore");
  const derived = await import("./core/editorDerived");
  await import("./core/carryBoardAcrossReloads");
  const { playTone } = await import("./core/playTone");
  const prompt = await import("./core/connectPrompt");
  return { shell, ...editor, ...connection, ...derived, playTone, ...prompt };
}

/** The calls of one command, by their arguments. */
export const callsOf = (shell: FakeShell, cmd: string) =>
  shell.calls.filter((call) => call.cmd === cmd).map((call) => call.args);

export function tone(name: string, sigpath: [dspId: string, values: number[], active?: boolean][], metaId = ""): DurudTonePayload {
  const effects: Effect[] = sigpath.map(([dspId, values, active = true]) => ({
    active,
    dspId,
    params: values.map((value, index) => ({ index, value })),
  }));
  return { bpm: null, loudness: null, extraGain: null, sigpath: effects, meta: { name, icon: "", description: "", version: "1", id: metaId } };
}

/** Lets queued promise callbacks (command answers) run. */
export const settle = () => new Promise<void>((resolve) => setTimeout(resolve, 0));
