import { CheckIcon, ChevronDownIcon, CirclePlusIcon, GuitarIcon, PowerIcon, SaveIcon, Undo2Icon } from "lucide-react";
import { categoryColorOf } from "../../../core/catalogue";
import { ampDisplayName, connectionActions, connectionStore } from "../../../core/connectionStore";
import { currentIdentityKey } from "../../../core/editorDerived";
import { liveLibraryStatus } from "../../../core/liveSnapshot";
import { playTone } from "../../../core/playTone";
import { useStore } from "../../../core/store";
import { toneEditorStore } from "../../../core/toneEditorStore";
import { toneIdentityKey } from "../../../core/toneIdentity";
import type { LibraryStatus, ToneRefDto } from "../../../core/types";
import { Button } from "../../../ui/button";
import { categoryIcon } from "../../../ui/categoryIcon";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../../ui/dropdown-menu";

const RECENTS_SHOWN = 12;

export interface AmpHeaderProps {
  canCreate: boolean;
  canSave: boolean;
  canUndo: boolean;
  onNewTone: () => void;
  onSave: () => void;
  onUndo: () => void;
}

function RecentEntries({ recents, currentKey }: { recents: ToneRefDto[]; currentKey: string | null }) {
  if (recents.length === 0) {
    return <p className="px-1.5 py-2 text-sm text-muted-foreground">Tones you send to Durud will appear here.</p>;
  }
  return recents.slice(0, RECENTS_SHOWN).map((tone, position) => {
    const current = currentKey !== null && toneIdentityKey(tone) === currentKey;
    return (
      <DropdownMenuItem key={position} role="menuitemcheckbox" aria-checked={current} onSelect={() => playTone(tone)}>
        <GuitarIcon />
        <span className="flex-1 truncate">{tone.name}</span>
        {current && <CheckIcon />}
      </DropdownMenuItem>
    );
  });
}

function CategoryMark({ library, toneId }: { library: LibraryStatus | undefined; toneId: string | null }) {
  const tone = toneId === null ? undefined : library?.tones.find((candidate) => candidate.id === toneId);
  const category = tone?.categoryId ? library?.categories.find((candidate) => candidate.id === tone.categoryId) : undefined;
  if (!category) return null;
  const Icon = categoryIcon(category.iconName);
  return <Icon className="size-4 shrink-0" style={{ color: categoryColorOf(category.colorKey) }} />;
}

/** The Durud view's header row: the tone with its recents menu, the amp's name, New Tone, Save, Undo. */
export function AmpHeader({ canCreate, canSave, canUndo, onNewTone, onSave, onUndo }: AmpHeaderProps) {
  const editor = useStore(toneEditorStore);
  const connection = useStore(connectionStore);
  const library = liveLibraryStatus();
  const shownName = editor.toneName.trim() || "Current Tone";
  const connected = connection.phase === "connected";

  return (
    <header data-slot="header-bar" className="flex h-14 shrink-0 items-center gap-2 border-b px-6">
      <div className="flex min-w-0 flex-1 items-center gap-3">
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <button
              type="button"
              aria-label={`Current tone: ${shownName}`}
              disabled={!connected || editor.isSendingTone}
              className="flex max-w-80 min-w-0 items-center gap-1.5 rounded-md px-1.5 py-1 text-base font-semibold hover:bg-muted disabled:opacity-50"
            >
              <CategoryMark library={library} toneId={editor.currentUserToneId} />
              <span className="truncate">{shownName}</span>
              <ChevronDownIcon className="size-4 shrink-0 text-muted-foreground" />
            </button>
          </DropdownMenuTrigger>
          <DropdownMenuContent className="w-72">
            <DropdownMenuLabel>Recent Tones</DropdownMenuLabel>
            <DropdownMenuSeparator />
            <RecentEntries recents={library?.recents ?? []} currentKey={currentIdentityKey(editor)} />
            <DropdownMenuSeparator />
            <DropdownMenuItem variant="destructive" onSelect={connectionActions.disconnect}>
              <PowerIcon />
              Disconnect
            </DropdownMenuItem>
          </DropdownMenuContent>
        </DropdownMenu>
        <span className="truncate text-xs text-muted-foreground">{ampDisplayName(connection) ?? "Durud"}</span>
      </div>
      <Button variant="outline" size="sm" disabled={!(connected && connection.isToneLoaded && canCreate)} onClick={onNewTone}>
        <CirclePlusIcon />
        New Tone
      </Button>
      <Button variant="outline" size="sm" disabled={!canSave} onClick={onSave}>
        <SaveIcon />
        Save
      </Button>
      <Button variant="outline" size="sm" disabled={!canUndo} onClick={onUndo}>
        <Undo2Icon />
        Undo
      </Button>
    </header>
  );
}
