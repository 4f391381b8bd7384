// A knob's value arithmetic: every input maps to a value in [0, max].

/** Pointer travel, in px, that sweeps the whole range. */
export const KNOB_TRAVEL_PX = 210;
const WHEEL_STEP = 0.04;
const KEY_STEP = 0.01;
const SHIFT_KEY_STEP = 0.05;

export const clampKnob = (value: number, max: number): number => Math.min(Math.max(value, 0), max);

export const knobFraction = (value: number, max: number): number => (max > 0 ? clampKnob(value, max) / max : 0);

/** The percentage of the value itself, not of max: an EQ level reads up to 120 %. */
export const knobText = (value: number, max: number): string => `${Math.round(clampKnob(value, max) * 100)}%`;

export interface DragStart {
  x: number;
  y: number;
  value: number;
}

/** Always from the start of the drag: right and up raise, left and down lower. */
export const dragValue = (start: DragStart, x: number, y: number, max: number): number =>
  clampKnob(start.value + ((x - start.x) - (y - start.y)) / KNOB_TRAVEL_PX * max, max);

/** The value a key gives, or undefined for a key the knob leaves alone. */
export function keyValue(key: string, shift: boolean, value: number, max: number): number | undefined {
  const step = (shift ? SHIFT_KEY_STEP : KEY_STEP) * max;
  switch (key) {
    case "ArrowUp":
    case "ArrowRight":
      return clampKnob(value + step, max);
    case "ArrowDown":
    case "ArrowLeft":
      return clampKnob(value - step, max);
    case "Home":
      return 0;
    case "End":
      return max;
    default:
      return undefined;
  }
}

/** A wheel event's value; undefined when it changes nothing. Pixel deltas scale like dragging. */
export function wheelValue(deltaY: number, deltaMode: number, value: number, max: number): number | undefined {
  const change = deltaMode === WheelEvent.DOM_DELTA_PIXEL ? -deltaY / KNOB_TRAVEL_PX : -Math.sign(deltaY) * WHEEL_STEP;
  if (change === 0) return undefined;
  return clampKnob(value + change * max, max);
}

export const middleValue = (max: number): number => clampKnob(0.5 * max, max);
