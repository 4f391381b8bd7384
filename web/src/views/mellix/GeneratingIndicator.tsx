import { ListMusicIcon, Music2Icon, MusicIcon } from "lucide-react";
import { useEffect, useRef, useState, type DependencyList } from "react";
import { generatingPhrases, listeningPhrases, pickOne } from "./phrases";

const PHRASE_CHANGE_MS = 2000;
const ICON_MS = 650;
const icons = [MusicIcon, Music2Icon, ListMusicIcon];

/** Plays the entrance on the element each time the dependencies change. */
function useEntrance<T extends HTMLElement | SVGSVGElement>(keyframes: Keyframe[], duration: number, deps: DependencyList) {
  const ref = useRef<T>(null);
  useEffect(() => {
    ref.current?.animate?.(keyframes, { duration, easing: "ease-out" });
  }, deps);
  return ref;
}

/** Mounted afresh for every turn: a listening phrase, then once a generating one. */
export function GeneratingIndicator() {
  const [phrase, setPhrase] = useState<string>(() => pickOne(listeningPhrases));
  const [icon, setIcon] = useState(0);
  useEffect(() => {
    const change = window.setTimeout(() => setPhrase(pickOne(generatingPhrases)), PHRASE_CHANGE_MS);
    const cycle = window.setInterval(() => setIcon((index) => (index + 1) % icons.length), ICON_MS);
    return () => {
      window.clearTimeout(change);
      window.clearInterval(cycle);
    };
  }, []);
  const iconRef = useEntrance<SVGSVGElement>([{ transform: "scale(0.5)" }, { transform: "scale(1)" }], 200, [icon]);
  const phraseRef = useEntrance<HTMLSpanElement>([{ opacity: 0 }, { opacity: 1 }], 300, [phrase]);
  const Icon = icons[icon];
  return (
    <div data-slot="generating-indicator" className="flex max-w-[85%] items-center gap-2 self-start rounded-2xl bg-muted px-3 py-2 text-sm">
      <Icon ref={iconRef} className="size-4" />
      <span ref={phraseRef} data-slot="generating-phrase">
        {phrase}
      </span>
    </div>
  );
}
