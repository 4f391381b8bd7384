import type { CSSProperties, PointerEvent } from "react";
import { shellWindow, type ResizeDirection } from "../core/shellOperations";

const EDGE = 6;
const CORNER = 10;

const edges: { direction: ResizeDirection; style: CSSProperties; cursor: string }[] = [
  { direction: "North", style: { top: 0, left: 0, right: 0, height: EDGE }, cursor: "n-resize" },
  { direction: "South", style: { bottom: 0, left: 0, right: 0, height: EDGE }, cursor: "s-resize" },
  { direction: "West", style: { top: 0, bottom: 0, left: 0, width: EDGE }, cursor: "w-resize" },
  { direction: "East", style: { top: 0, bottom: 0, right: 0, width: EDGE }, cursor: "e-resize" },
  { direction: "NorthWest", style: { top: 0, left: 0, width: CORNER, height: CORNER }, cursor: "nw-resize" },
  { direction: "NorthEast", style: { top: 0, right: 0, width: CORNER, height: CORNER }, cursor: "ne-resize" },
  { direction: "SouthWest", style: { bottom: 0, left: 0, width: CORNER, height: CORNER }, cursor: "sw-resize" },
  { direction: "SouthEast", style: { bottom: 0, right: 0, width: CORNER, height: CORNER }, cursor: "se-resize" },
];

function startResize(direction: ResizeDirection) {
  return (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0) return;
    event.preventDefault();
    shellWindow.startResizeDragging(direction).catch(() => {});
  };
}

/** Edges and corners that resize the frameless window; corners lie above the edges. */
export function ResizeEdges() {
  return (
    <>
      {edges.map(({ direction, style, cursor }, order) => (
        <div
          key={direction}
          data-slot="resize-edge"
          data-direction={direction}
          onPointerDown={startResize(direction)}
          style={{ ...style, cursor, position: "fixed", zIndex: 60 + (order >= 4 ? 1 : 0) }}
        />
      ))}
    </>
  );
}
