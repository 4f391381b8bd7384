import { dragRegion } from "../core/shellOperations";
import { SidebarTrigger } from "../ui/sidebar";
import { WindowButtons } from "./WindowButtons";
import { drawsWindowControls } from "./windowControls";

/** The strip the page draws in place of a title bar; the whole strip moves the window. */
export function TopBar() {
  return (
    <div {...dragRegion} data-slot="top-bar" className="fixed inset-x-0 top-0 z-40 flex h-9 items-center justify-between bg-sidebar">
      <SidebarTrigger className="ml-2.5 text-sidebar-foreground" />
      {drawsWindowControls && <WindowButtons />}
    </div>
  );
}
