import { dragRegion } from "../core/shellOperations";
import { SidebarTrigger } from "../ui/sidebar";
import { windowChrome } from "../ui/window-chrome";
import { WindowButtons } from "./WindowButtons";
import { drawsWindowControls } from "./windowControls";

/**
 * The strip the page draws in place of a title bar; the whole strip moves the
 * window. It lies above every dialog and panel and stays live while one is
 * open, though their modal state turns pointer events off for the rest of the
 * page; the popups of the page's controls lie above it (../ui/window-chrome).
 * The window's buttons lie above those popups too, so they sit in a layer of
 * their own over the strip's end.
 */
export function TopBar() {
  return (
    <>
      <div {...dragRegion} {...windowChrome} data-slot="top-bar" className="pointer-events-auto fixed inset-x-0 top-0 z-55 flex h-9 items-center bg-sidebar">
        {/* The page's control, not the window's: under a modal it takes no pointer and a press on
            it moves the window, save for closing the narrow page's sidebar panel. */}
        <SidebarTrigger className="ml-2.5 text-sidebar-foreground under-modal:pointer-events-none" />
      </div>
      {drawsWindowControls && <WindowButtons />}
    </>
  );
}
