import { dragRegion } from "../core/shellOperations";
import { SidebarTrigger } from "../ui/sidebar";
import { windowChrome } from "../ui/window-chrome";
import { WindowButtons } from "./WindowButtons";
import { drawsWindowControls } from "./windowControls";

/**
 * The strip the page draws in place of a title bar; the whole strip moves the
 * window. It lies above every dialog, panel and menu and stays live while one
 * is open, though their modal state turns pointer events off for the rest of
 * the page.
 */
export function TopBar() {
  return (
    <div
      {...dragRegion}
      {...windowChrome}
      data-slot="top-bar"
      className="pointer-events-auto fixed inset-x-0 top-0 z-60 flex h-9 items-center justify-between bg-sidebar"
    >
      <SidebarTrigger className="ml-2.5 text-sidebar-foreground" />
      {drawsWindowControls && <WindowButtons />}
    </div>
  );
}
