import { PlayIcon } from "lucide-react";
import { liveLibraryStatus } from "../../core/liveSnapshot";
import { playTone } from "../../core/playTone";
import type { DurudTonePayload } from "../../core/types";
import { Badge } from "../../ui/badge";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { effectNames, isNowPlaying, isSaved } from "./proposedTone";
import { SaveControl } from "./SaveControl";

export interface ToneCardContext {
  connected: boolean;
  canSend: boolean;
  currentPayloadMetaId: string | null;
}

const send = (payload: DurudTonePayload) => playTone({ name: payload.meta.name, payload });

const playingFrame = (playing: boolean) => (playing ? "border-primary shadow-[0_0_12px] shadow-primary/40" : undefined);

function EffectChips({ payload, small }: { payload: DurudTonePayload; small?: boolean }) {
  const names = effectNames(payload);
  if (names.length === 0) return null;
  return (
    <div className="flex flex-wrap gap-1">
      {names.map((name, index) => (
        <Badge key={`${index}-${name}`} variant="secondary" className={small ? "text-[0.7rem]" : undefined}>
          {name}
        </Badge>
      ))}
    </div>
  );
}

const dot = (playing: boolean) => cn("inline-block size-2 shrink-0 rounded-full bg-green-500", playing ? "animate-pulse" : "invisible");

/** A proposed tone with its description, effects and actions. */
export function ResponseCard({ messageId, description, payload, context }: { messageId: string; description: string; payload: DurudTonePayload; context: ToneCardContext }) {
  const library = liveLibraryStatus();
  const playing = isNowPlaying(payload, context.currentPayloadMetaId);
  return (
    <div data-slot="response-card" data-playing={playing || undefined} className={cn("flex flex-col gap-3 rounded-xl border bg-card p-4", playingFrame(playing))}>
      {description !== "" && <p className="text-sm whitespace-pre-wrap">{description}</p>}
      <EffectChips payload={payload} />
      <p className={cn("flex items-center gap-2 text-xs text-muted-foreground", !playing && "invisible")}>
        <span className={dot(playing)} />
        Now Playing
      </p>
      <div className="flex items-center gap-2">
        <Button size="sm" disabled={!context.canSend} onClick={() => send(payload)}>
          <PlayIcon />
          Send to Amp
        </Button>
        <SaveControl messageId={messageId} payload={payload} saved={isSaved(payload, library)} library={library} compact={false} />
      </div>
      {!context.connected && <p className="text-xs text-muted-foreground">Connect to a Durud amp first</p>}
    </div>
  );
}

function CompactCard({ messageId, payload, context }: { messageId: string; payload: DurudTonePayload; context: ToneCardContext }) {
  const library = liveLibraryStatus();
  const playing = isNowPlaying(payload, context.currentPayloadMetaId);
  return (
    <div data-slot="tone-card" data-playing={playing || undefined} className={cn("flex w-60 shrink-0 flex-col gap-2 rounded-xl border bg-card p-3", playingFrame(playing))}>
      <div className="flex items-start gap-2">
        <span className="line-clamp-2 flex-1 text-sm font-medium">{payload.meta.name}</span>
        <Tooltip>
          <TooltipTrigger asChild>
            <span className={cn("mt-1.5", dot(playing))} />
          </TooltipTrigger>
          <TooltipContent>Now Playing</TooltipContent>
        </Tooltip>
      </div>
      <EffectChips payload={payload} small />
      <div className="mt-auto flex items-center gap-2">
        <Button size="icon-sm" aria-label="Send" disabled={!context.canSend} onClick={() => send(payload)}>
          <PlayIcon />
        </Button>
        <SaveControl messageId={messageId} payload={payload} saved={isSaved(payload, library)} library={library} compact />
      </div>
    </div>
  );
}

export function ToneRow({ messageIds, payloads, context }: { messageIds: string[]; payloads: DurudTonePayload[]; context: ToneCardContext }) {
  return (
    <div data-slot="tone-row" className="flex items-stretch gap-3 overflow-x-auto pb-1">
      {payloads.map((payload, index) => (
        <CompactCard key={messageIds[index]} messageId={messageIds[index]} payload={payload} context={context} />
      ))}
    </div>
  );
}
