import { useRef, type CSSProperties, type KeyboardEvent, type PointerEvent, type WheelEvent } from "react";
import { cn } from "../../../ui/cn";
import { clampKnob, dragValue, keyValue, knobFraction, knobText, middleValue, wheelValue, type DragStart } from "./knobMath";

export interface KnobProps {
  label: string;
  value: number;
  max?: number;
  accent: string;
  bypassed?: boolean;
  onChange: (value: number) => void;
}

const FACE = 68;
const CENTRE = FACE / 2;
const RING_RADIUS = 31;
const TRACK_SHARE = 0.84;
const CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;
// The track's gap is centred at the bottom; SVG strokes start at three o'clock.
const TRACK_START_DEG = 90 + (360 * (1 - TRACK_SHARE)) / 2;

function Ring({ share, color, opacity, className }: { share: number; color?: string; opacity?: number; className?: string }) {
  return (
    <circle
      className={className}
      cx={CENTRE}
      cy={CENTRE}
      r={RING_RADIUS}
      fill="none"
      stroke={color}
      strokeOpacity={opacity}
      strokeWidth={3.5}
      strokeLinecap="round"
      strokeDasharray={`${share * CIRCUMFERENCE} ${CIRCUMFERENCE}`}
      transform={`rotate(${TRACK_START_DEG} ${CENTRE} ${CENTRE})`}
    />
  );
}

/** A rotary control; shows the value it is given and reports new ones. */
export function Knob({ label, value, max = 1, accent, bypassed = false, onChange }: KnobProps) {
  const drag = useRef<(DragStart & { pointerId: number }) | null>(null);
  const fraction = knobFraction(value, max);
  const text = knobText(value, max);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    drag.current = { pointerId: event.pointerId, x: event.clientX, y: event.clientY, value };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const start = drag.current;
    if (!start || start.pointerId !== event.pointerId) return;
    onChange(dragValue(start, event.clientX, event.clientY, max));
  };
  const endDrag = (event: PointerEvent<HTMLDivElement>) => {
    if (drag.current?.pointerId === event.pointerId) drag.current = null;
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const next = keyValue(event.key, event.shiftKey, value, max);
    if (next === undefined) return;
    event.preventDefault();
    event.stopPropagation();
    onChange(next);
  };
  const onWheel = (event: WheelEvent<HTMLDivElement>) => {
    event.stopPropagation();
    const next = wheelValue(event.deltaY, event.deltaMode, value, max);
    if (next !== undefined) onChange(next);
  };

  return (
    <div data-slot="knob" className={cn("flex w-[74px] flex-col items-center gap-1", bypassed && "opacity-72")}>
      <div
        role="slider"
        tabIndex={0}
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={max}
        aria-valuenow={Math.round(clampKnob(value, max) * 1000) / 1000}
        aria-valuetext={text}
        className="relative size-[68px] cursor-ns-resize touch-none rounded-full outline-none focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-solid focus-visible:outline-(--accent)"
        style={{ "--accent": accent } as CSSProperties}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={endDrag}
        onPointerCancel={endDrag}
        onKeyDown={onKeyDown}
        onDoubleClick={() => onChange(middleValue(max))}
        onWheelCapture={onWheel}
        ref={(node) => preventPageScroll(node)}
      >
        <svg width={FACE} height={FACE} className="absolute inset-0" aria-hidden>
          <Ring share={TRACK_SHARE} className="stroke-foreground/12" />
          {fraction > 0 && <Ring share={TRACK_SHARE * fraction} color={accent} opacity={bypassed ? 0.19 : 0.81} />}
        </svg>
        <div className="absolute inset-[11px] rounded-full bg-linear-to-b from-white to-zinc-200 dark:from-zinc-600 dark:to-zinc-800 shadow-[0_2px_4px_rgba(0,0,0,0.25),inset_0_1px_0_rgba(255,255,255,0.35)]" />
        <div
          className="absolute inset-0"
          style={{ transform: `rotate(${-135 + 270 * fraction}deg)` }}
        >
          <div className={cn("absolute top-[14px] left-1/2 h-[11px] w-[2.5px] -translate-x-1/2 rounded-full", bypassed ? "bg-muted-foreground" : "bg-foreground")} />
        </div>
      </div>
      <span className="w-full truncate text-center text-[11px] font-semibold">{label}</span>
      <span className="text-[10px] text-muted-foreground tabular-nums">{text}</span>
    </div>
  );
}

// React's wheel listeners are passive, so the page's scrolling is stopped by a native listener.
const guarded = new WeakSet<HTMLElement>();
function preventPageScroll(node: HTMLElement | null) {
  if (!node || guarded.has(node)) return;
  guarded.add(node);
  node.addEventListener("wheel", (event) => event.preventDefault(), { passive: false });
}
