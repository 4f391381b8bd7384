import { AudioWaveformIcon, Volume2Icon, VolumeXIcon } from "lucide-react";
import { useState } from "react";
import { masterVolume } from "../../../core/editorDerived";
import { toneEditorActions, type ToneEditorState } from "../../../core/toneEditorStore";
import { Button } from "../../../ui/button";
import { cn } from "../../../ui/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../../ui/tooltip";
import { MasterVolumeSlider } from "./MasterVolumeSlider";

const INITIAL_LEVEL = 0.5;

/** Master volume with mute, and the noise-gate switch, in the board's corner. */
export function VolumePill({ editor }: { editor: ToneEditorState }) {
  const [muted, setMuted] = useState(false);
  const [remembered, setRemembered] = useState(INITIAL_LEVEL);
  const level = masterVolume(editor);
  const gateOff = editor.disableNoiseGate;

  const toggleMute = (current: number) => {
    if (muted) {
      setMuted(false);
      toneEditorActions.changeAmpOutputLevel(remembered);
    } else {
      setRemembered(current);
      setMuted(true);
      toneEditorActions.changeAmpOutputLevel(0);
    }
  };
  const slide = (next: number) => {
    setMuted(false);
    toneEditorActions.changeAmpOutputLevel(next);
  };

  return (
    <div data-slot="volume-pill" className="absolute right-[18px] bottom-[18px] flex items-center gap-2 rounded-full border bg-background/70 px-2 py-1 backdrop-blur-md">
      {level !== null && (
        <>
          <Button variant="ghost" size="icon-sm" className="rounded-full" aria-label={muted ? "Unmute" : "Mute"} onClick={() => toggleMute(level)}>
            {muted || level === 0 ? <VolumeXIcon data-icon="muted" /> : <Volume2Icon data-icon="sound" />}
          </Button>
          <MasterVolumeSlider level={level} onChange={slide} />
          <span className="h-5 w-px bg-border" />
        </>
      )}
      <Tooltip>
        <TooltipTrigger asChild>
          <Button
            variant="ghost"
            size="icon-sm"
            className={cn("rounded-full", gateOff && "text-red-500 hover:text-red-500")}
            aria-label="Noise gate"
            aria-pressed={gateOff}
            onClick={() => toneEditorActions.applyNoiseGate(!gateOff)}
          >
            <AudioWaveformIcon />
          </Button>
        </TooltipTrigger>
        <TooltipContent>{gateOff ? "Noise gate disabled — click to re-enable" : "Disable noise gate"}</TooltipContent>
      </Tooltip>
    </div>
  );
}
