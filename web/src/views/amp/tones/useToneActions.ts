import { useCallback, useEffect, useRef, useState } from "react";
import { toast } from "sonner";
import { currentTonePayload, isToneDirty } from "../../../core/editorDerived";
import { newTonePayload } from "../../../core/editorSlots";
import { useStore } from "../../../core/store";
import { toneEditorActions, toneEditorStore } from "../../../core/toneEditorStore";
import type { ToneRefDto } from "../../../core/types";
import { hasShortcutModifier } from "../board/boardKeys";
import { reportNothing, type AmpViewReports, type AmpViewRequests } from "../requests";
import { boardSave, creationSave, saveFailureText, type CreationForm } from "./saveTone";

const AMP_SLOT = 3;

/**
 * The tone-level actions of the board: new tone, creation, save, undo and
 * discard, driven by the header's request counters and reported back.
 */
export function useToneActions(requests: AmpViewRequests, reports: AmpViewReports, selectSlot: (slot: number) => void) {
  const editor = useStore(toneEditorStore);
  const [saving, setSaving] = useState(false);
  // Set the moment a save starts, before any redraw, so a second save in the same instant is dropped.
  const savingNow = useRef(false);
  const [creation, setCreationState] = useState<CreationForm | null>(null);
  const creationNow = useRef<CreationForm | null>(null);
  const discardTone = useRef<ToneRefDto | null>(null);
  const [createOpen, setCreateOpen] = useState(false);

  const setCreation = (form: CreationForm | null) => {
    creationNow.current = form;
    setCreationState(form);
  };
  const blocked = () => creationNow.current !== null || toneEditorStore.get().isSendingTone || savingNow.current;

  const runSave = async (work: (() => Promise<void>) | undefined) => {
    if (!work) return;
    savingNow.current = true;
    setSaving(true);
    try {
      await work();
      return true;
    } catch (error) {
      toast.error(saveFailureText(error));
      return false;
    } finally {
      savingNow.current = false;
      setSaving(false);
    }
  };

  const save = () => {
    if (!blocked()) void runSave(boardSave());
  };

  const saveCreation = useCallback(async () => {
    const form = creationNow.current;
    if (!form || toneEditorStore.get().isSendingTone || savingNow.current) return;
    if (await runSave(creationSave(form))) {
      discardTone.current = null;
      setCreation(null);
    }
  }, []);

  const discardCreation = () => {
    setCreation(null);
    const earlier = discardTone.current;
    discardTone.current = null;
    if (earlier) toneEditorActions.sendTone(earlier);
  };

  const chooseModel = (dspId: string) => {
    if (blocked()) return;
    const state = toneEditorStore.get();
    const payload = currentTonePayload(state.toneName, state);
    discardTone.current = payload
      ? { name: state.toneName, payload, userToneId: state.currentUserToneId, cloudToneId: state.currentCloudToneId }
      : null;
    setCreateOpen(false);
    setCreation({ name: "", categoryId: null });
    selectSlot(AMP_SLOT);
    toneEditorActions.sendTone({ name: "New Tone", payload: newTonePayload(dspId) });
  };

  const busy = creation !== null || editor.isSendingTone || saving;
  const newToneAvailable = !busy && !createOpen;
  const actionAvailable = !busy && isToneDirty(editor);

  const seen = useRef(requests);
  useEffect(() => {
    const last = seen.current;
    seen.current = requests;
    if (requests.newToneRequest !== last.newToneRequest && newToneAvailable) setCreateOpen(true);
    if (requests.saveToneRequest !== last.saveToneRequest && actionAvailable) save();
    if (requests.undoToneRequest !== last.undoToneRequest && actionAvailable) toneEditorActions.restoreCurrentToneSnapshot();
  });

  const { onNewToneAvailabilityChange, onToneActionAvailabilityChange, onCreationActiveChange } = reports;
  useEffect(() => onNewToneAvailabilityChange(newToneAvailable), [newToneAvailable, onNewToneAvailabilityChange]);
  useEffect(() => onToneActionAvailabilityChange({ save: actionAvailable, undo: actionAvailable }), [actionAvailable, onToneActionAvailabilityChange]);
  useEffect(() => onCreationActiveChange(creation !== null), [creation !== null, onCreationActiveChange]);

  useEffect(() => () => reportNothing(reports), [reports]);

  useEffect(() => {
    if (creation === null) return;
    const onKey = (event: KeyboardEvent) => {
      if (!hasShortcutModifier(event) || event.key.toLowerCase() !== "s") return;
      event.preventDefault();
      void saveCreation();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [creation === null, saveCreation]);

  return {
    saving,
    creation,
    setCreation,
    saveCreation,
    discardCreation,
    createOpen,
    setCreateOpen,
    chooseModel,
  };
}
