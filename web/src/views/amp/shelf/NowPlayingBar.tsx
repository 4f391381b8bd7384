import { connectionStore } from "../../../core/connectionStore";
import { masterVolume, nowPlayingInfo } from "../../../core/editorDerived";
import { useStore } from "../../../core/store";
import { toneEditorActions, toneEditorStore } from "../../../core/toneEditorStore";
import { categoryIcon } from "../../../ui/categoryIcon";
import { useEnterMotion } from "../tones/ConnectPromptBar";
import { MasterVolumeSlider } from "./MasterVolumeSlider";

/** The tone on the amp, at the bottom of the Library and Browse views; a click opens the Durud view. */
export function NowPlayingBar({ onOpenAmp }: { onOpenAmp: () => void }) {
  const connection = useStore(connectionStore);
  const editor = useStore(toneEditorStore);
  if (connection.phase !== "connected" || editor.slots.length === 0) return null;
  return <NowPlayingPill onOpenAmp={onOpenAmp} />;
}

function NowPlayingPill({ onOpenAmp }: { onOpenAmp: () => void }) {
  const editor = useStore(toneEditorStore);
  const node = useEnterMotion<HTMLDivElement>();
  const info = nowPlayingInfo(editor);
  const level = masterVolume(editor);
  const Icon = categoryIcon(info.ampIconName ?? "waveform");
  return (
    <div className="pointer-events-none absolute inset-x-0 bottom-4 z-30 flex justify-center px-4">
      <div
        ref={node}
        data-slot="now-playing"
        className="pointer-events-auto flex h-[60px] w-full max-w-[460px] items-center gap-3 rounded-full border bg-background/70 pr-5 pl-2.5 shadow-lg backdrop-blur-md"
      >
        <button type="button" className="flex min-w-0 flex-1 items-center gap-3 text-left" onClick={onOpenAmp}>
          <span className="flex size-10 shrink-0 items-center justify-center rounded-full bg-muted">
            <Icon className="size-5" />
          </span>
          <span className="flex min-w-0 flex-col">
            <span className="truncate text-sm font-bold">{info.name}</span>
            {info.ampName && <span className="truncate text-xs text-muted-foreground">{info.ampName}</span>}
          </span>
        </button>
        {level !== null ? (
          <MasterVolumeSlider level={level} onChange={toneEditorActions.changeAmpOutputLevel} />
        ) : (
          <span className="text-xs text-muted-foreground">Current Tone</span>
        )}
      </div>
    </div>
  );
}
