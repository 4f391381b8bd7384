import type { CSSProperties, MouseEvent } from "react";
import { shellWindow, type ResizeDirection } from "../core/shellOperations";
import { windowChrome } from "../ui/window-chrome";

const EDGE = 6;
const CORNER = 10;
/** Above the title strip, and so above every dialog; live while one is open. */
const EDGE_LAYER = 70;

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

// A mouse press rather than a pointer press: after the window manager has moved
// or resized the window, the page never hears that drag's release, and takes the
// next press for a button still held, which starts no pointer press.
function startResize(direction: ResizeDirection) {
  return (event: MouseEvent<HTMLDivElement>) => {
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
          {...windowChrome}
          data-slot="resize-edge"
          data-direction={direction}
          onMouseDown={startResize(direction)}
          style={{ ...style, cursor, position: "fixed", pointerEvents: "auto", zIndex: EDGE_LAYER + (order >= 4 ? 1 : 0) }}
        />
      ))}
    </>
  );
}
