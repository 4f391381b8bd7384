import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { liveLibraryStatus } from "../../../core/liveSnapshot";
import { playTone } from "../../../core/playTone";
import { useStore } from "../../../core/store";
import { toneEditorActions, toneEditorStore } from "../../../core/toneEditorStore";
import type { ToneCategory, UserTone } from "../../../core/types";
import { cn } from "../../../ui/cn";
import type { AmpViewReports, AmpViewRequests } from "../requests";
import { resetShelfPlace, shelfSourceStore } from "../shelf/shelfPlace";
import { shelfTones } from "../shelf/shelfSource";
import { ToneShelf } from "../shelf/ToneShelf";
import { VolumePill } from "../shelf/VolumePill";
import { CreateToneDialog } from "../tones/CreateToneDialog";
import { CreationBar } from "../tones/CreationBar";
import { useToneActions } from "../tones/useToneActions";
import { EffectPanel } from "./EffectPanel";
import { SlotDots, TileRow } from "./TileRow";
import { useBoardKeys } from "./useBoardKeys";

const AMP_SLOT = 3;
const FADE_IN_MS = 350;

const noCategories: ToneCategory[] = [];
const noTones: UserTone[] = [];

const playShelfTone = (tone: UserTone) =>
  playTone({ name: tone.name, payload: tone.payload, userToneId: tone.id, cloudToneId: tone.cloudId });

/** The signal-chain board: tiles, dots, the selected slot's editor, the shelf and the volume pill. */
export function Board({ requests, reports }: { requests: AmpViewRequests; reports: AmpViewReports }) {
  const editor = useStore(toneEditorStore);
  const library = liveLibraryStatus();
  const [selectedSlot, setSelectedSlot] = useState<number | null>(AMP_SLOT);
  const [shelfExpanded, setShelfExpanded] = useState(false);
  const { source: shelfSource } = useStore(shelfSourceStore);
  const toggleShelf = useCallback(() => setShelfExpanded((held) => !held), []);
  const actions = useToneActions(requests, reports, setSelectedSlot);
  const root = useRef<HTMLDivElement>(null);

  const selected = selectedSlot !== null && selectedSlot < editor.slots.length ? selectedSlot : null;
  // A selection past the slots (the board was emptied) is cleared, not kept for later.
  useEffect(() => {
    if (selected === null && selectedSlot !== null) setSelectedSlot(null);
  }, [selected, selectedSlot]);
  const selectedEditorSlot = selected === null ? null : editor.slots[selected];
  // Held steady across the editor's changes, so that a knob step redraws the board and not the shelf.
  const categories = library?.categories ?? noCategories;
  const libraryTones = library?.tones ?? noTones;
  const shelfList = useMemo(() => shelfTones(libraryTones, shelfSource), [libraryTones, shelfSource]);

  useEffect(() => {
    root.current?.animate?.([{ opacity: 0 }, { opacity: 1 }], { duration: FADE_IN_MS, easing: "ease-out" });
    return resetShelfPlace;
  }, []);

  useBoardKeys({
    saving: actions.saving,
    slotCount: editor.slots.length,
    selected,
    select: setSelectedSlot,
    toggleSelected: () => {
      if (selectedEditorSlot) toneEditorActions.toggleEffect(selectedEditorSlot.writableDspId, !selectedEditorSlot.isEnabled);
    },
    toggleShelf,
    playShelf: (position) => {
      const tone = shelfList[position];
      if (!tone) return false;
      playShelfTone(tone);
      return true;
    },
  });

  const formDisabled = editor.isSendingTone || actions.saving;
  return (
    <div ref={root} data-slot="board" className="flex min-h-0 flex-1 flex-col">
      {actions.creation && (
        <CreationBar
          form={actions.creation}
          categories={categories}
          disabled={formDisabled}
          onChange={actions.setCreation}
          onSave={() => void actions.saveCreation()}
          onDiscard={actions.discardCreation}
        />
      )}
      <div
        data-slot="board-area"
        className={cn(
          "relative flex min-h-0 flex-1 flex-col bg-[radial-gradient(ellipse_at_top,color-mix(in_oklch,var(--foreground)_5%,transparent),transparent_70%)]",
          actions.saving && "pointer-events-none opacity-40",
        )}
      >
        <div className="flex min-h-0 flex-1 flex-col items-center gap-6 overflow-y-auto px-6 pt-6 pb-20">
          <TileRow editor={editor} selected={selected} onSelect={setSelectedSlot} />
          <SlotDots slots={editor.slots} selected={selected} onSelect={setSelectedSlot} />
          <div className="flex flex-1 items-center">
            <EffectPanel slot={selectedEditorSlot} />
          </div>
        </div>
        <VolumePill editor={editor} />
      </div>
      <ToneShelf
        expanded={shelfExpanded}
        onToggle={toggleShelf}
        source={shelfSource}
        categories={categories}
        tones={shelfList}
        currentUserToneId={editor.currentUserToneId}
        onPlay={playShelfTone}
        dimmed={actions.saving}
      />
      <CreateToneDialog open={actions.createOpen} onOpenChange={actions.setCreateOpen} onChoose={actions.chooseModel} />
    </div>
  );
}
