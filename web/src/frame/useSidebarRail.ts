import { useRef, type PointerEvent } from "react";
import { useSidebar } from "../ui/sidebar";
import { SIDEBAR_COLLAPSE_BELOW_PX, SIDEBAR_ICON_PX, clampSidebarWidth } from "./sidebarWidth";

/** Movement up to this many pixels still counts as a click on the rail. */
const CLICK_SLOP_PX = 3;

interface Gesture {
  startX: number;
  startWidth: number;
  dragged: boolean;
}

/**
 * The rail along the sidebar's edge: dragging sets the width (collapsing it
 * below the threshold), a press that never moves far toggles the sidebar.
 */
export function useSidebarRail(width: number, setWidth: (width: number) => void, setDragging: (dragging: boolean) => void) {
  const { open, setOpen, toggleSidebar } = useSidebar();
  const gesture = useRef<Gesture | null>(null);

  const end = (event: PointerEvent<HTMLElement>) => {
    const ended = gesture.current;
    if (!ended) return;
    gesture.current = null;
    setDragging(false);
    if (event.currentTarget.hasPointerCapture(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    return ended;
  };

  return {
    onPointerDown(event: PointerEvent<HTMLElement>) {
      if (event.button !== 0) return;
      event.preventDefault();
      gesture.current = { startX: event.clientX, startWidth: open ? width : SIDEBAR_ICON_PX, dragged: false };
      event.currentTarget.setPointerCapture(event.pointerId);
      setDragging(true);
    },
    onPointerMove(event: PointerEvent<HTMLElement>) {
      const current = gesture.current;
      if (!current) return;
      const moved = event.clientX - current.startX;
      if (Math.abs(moved) > CLICK_SLOP_PX) current.dragged = true;
      if (!current.dragged) return;
      const next = current.startWidth + moved;
      if (next < SIDEBAR_COLLAPSE_BELOW_PX) {
        setOpen(false);
        setDragging(false);
        return;
      }
      setOpen(true);
      setDragging(true);
      setWidth(clampSidebarWidth(next));
    },
    onPointerUp(event: PointerEvent<HTMLElement>) {
      const ended = end(event);
      if (ended && !ended.dragged) toggleSidebar();
    },
    onPointerCancel: (event: PointerEvent<HTMLElement>) => void end(event),
  };
}
