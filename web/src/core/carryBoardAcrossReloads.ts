// Keeps what the page alone knows of the board in session storage and gives it
// to the page after a reload, once that page has taken the amp session's state
// report and the report still describes the board the earlier page showed.
import { uiLog } from "./api";
import { carriedBoardApplies, carriedBoardOf, carriedOver, type CarriedBoard } from "./carriedBoard";
import { connectionStore } from "./connectionStore";
import { describeTone } from "./editorSlots";
import { sessionStorageArea, sessionStorageKeys } from "./storage";
import { parameterSender, toneEditorStore } from "./toneEditorStore";
import type { DurudTonePayload, ReportedEvent } from "./types";

const KEY = sessionStorageKeys.carriedBoard;

// Read before this page's own changes replace it; only its first state report may take it.
let fromEarlierPage = sessionStorageArea.readJson(KEY) as CarriedBoard | undefined;
let ampTone: DurudTonePayload | null = null;
let stored: string | null | undefined;

function keep(): void {
  const carried = carriedBoardOf(toneEditorStore.get(), connectionStore.get().deviceName, ampTone);
  const text = carried && JSON.stringify(carried);
  if (text === stored) return;
  stored = text;
  if (text === null) sessionStorageArea.remove(KEY);
  else sessionStorageArea.write(KEY, text);
}

function takeReport(report: ReportedEvent[]): void {
  const carried = fromEarlierPage;
  fromEarlierPage = undefined;
  if (!carried) return;
  const { board } = carried;
  const described = describeTone(board.toneName, {
    meta: board.currentPayloadMetaId,
    user: board.currentUserToneId,
    cloud: board.currentCloudToneId,
  });
  if (!carriedBoardApplies(carried, report)) {
    uiLog(`reload: board ${described} not carried over: the amp, its link or its tone changed since`);
    return;
  }
  uiLog(`reload: board ${described} carried over the state report`);
  toneEditorStore.update(carriedOver(carried, toneEditorStore.get().slots));
}

// Subscribed after both stores, which this module imports, and the bridge calls listeners in the
// order they subscribed: a report reaches this module once the stores have taken it.
parameterSender.subscribe({
  onToneReported(payload) {
    ampTone = payload;
    keep();
  },
  // A lost link loses the amp's tone with it; the next link reports its own.
  onConnectionPhase(phase) {
    if (phase !== "disconnected") return;
    ampTone = null;
    keep();
  },
  onStateReport: takeReport,
});
toneEditorStore.subscribe(keep);
connectionStore.subscribe(keep);
