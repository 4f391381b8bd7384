import { GuitarIcon } from "lucide-react";
import { useEffect, useRef } from "react";
import { connectPromptStore, hideConnectPrompt } from "../../../core/connectPrompt";
import { useStore } from "../../../core/store";

const ENTER_MS = 300;

/** Fades and slides in from below when it appears. */
export function useEnterMotion<T extends HTMLElement>() {
  const node = useRef<T>(null);
  useEffect(() => {
    node.current?.animate?.([{ opacity: 0, translate: "0 12px" }, { opacity: 1, translate: "0 0" }], { duration: ENTER_MS, easing: "ease-out" });
  }, []);
  return node;
}

function PromptButton({ onOpenAmp }: { onOpenAmp: () => void }) {
  const node = useEnterMotion<HTMLButtonElement>();
  return (
    <button
      ref={node}
      type="button"
      data-slot="connect-prompt"
      className="pointer-events-auto flex items-center gap-2 rounded-full border bg-background/80 py-1.5 pr-4 pl-1.5 text-sm font-medium shadow-lg backdrop-blur-md"
      onClick={() => {
        hideConnectPrompt();
        onOpenAmp();
      }}
    >
      <span className="flex size-7 items-center justify-center rounded-full bg-muted">
        <GuitarIcon className="size-4 text-muted-foreground" />
      </span>
      Connect your Durud to send a tone
    </button>
  );
}

/** "Connect your Durud to send a tone", over every view while a refused play keeps it up. */
export function ConnectPromptBar({ onOpenAmp }: { onOpenAmp: () => void }) {
  const { visible } = useStore(connectPromptStore);
  if (!visible) return null;
  return (
    <div className="pointer-events-none absolute inset-x-0 bottom-4 z-40 flex justify-center">
      <PromptButton onOpenAmp={onOpenAmp} />
    </div>
  );
}
