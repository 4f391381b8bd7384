import { useState, type CSSProperties } from "react";
import { connectionStore } from "../core/connectionStore";
import { useStore } from "../core/store";
import { cn } from "../ui/cn";
import {
  Sidebar,
  SidebarContent,
  SidebarFooter,
  SidebarGroup,
  SidebarHeader,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
  SidebarRail,
  useSidebar,
} from "../ui/sidebar";
import { ChecklistWidget } from "../views/welcome/ChecklistWidget";
import { AccountMenu, type AccountMenuActions } from "./AccountMenu";
import { HelpMenu } from "./HelpMenu";
import { ampLabel, views, type ViewId } from "./navigation";
import { useSidebarRail } from "./useSidebarRail";

interface AppSidebarProps {
  currentView: ViewId;
  onSelectView: (view: ViewId) => void;
  width: number;
  onWidthChange: (width: number) => void;
  accountActions: AccountMenuActions;
}

export function AppSidebar({ currentView, onSelectView, width, onWidthChange, accountActions }: AppSidebarProps) {
  const connection = useStore(connectionStore);
  const { state, isNarrow, setOpenNarrow } = useSidebar();
  const [dragging, setDragging] = useState(false);
  const [accountOpen, setAccountOpen] = useState(false);
  const [helpOpen, setHelpOpen] = useState(false);
  const rail = useSidebarRail(width, onWidthChange, setDragging);
  const collapsed = state === "collapsed";
  // The narrow window's sliding panel lies over the view: it gives way to the view picked in it.
  const pick = (view: ViewId) => {
    onSelectView(view);
    if (isNarrow) setOpenNarrow(false);
  };

  return (
    <Sidebar dragging={dragging} style={{ "--sidebar-width": `${width}px` } as CSSProperties}>
      <SidebarHeader className={cn("pt-12 transition-[padding] duration-300 ease-sidebar", dragging && "transition-none")}>
        <div
          className={cn(
            "overflow-hidden px-2 text-lg font-bold whitespace-nowrap transition-[opacity,max-height] duration-150",
            collapsed ? "max-h-0 opacity-0" : "max-h-8 opacity-100",
          )}
        >
          Brindmoor
        </div>
      </SidebarHeader>
      <SidebarContent>
        <SidebarGroup>
          <SidebarMenu>
            {views.map(({ id, label, icon: Icon }) => {
              const text = id === "amp" ? ampLabel(connection) : label;
              return (
                <SidebarMenuItem key={id}>
                  <SidebarMenuButton data-view={id} isActive={currentView === id} tooltip={text} onClick={() => pick(id)}>
                    <Icon />
                    <span>{text}</span>
                  </SidebarMenuButton>
                </SidebarMenuItem>
              );
            })}
          </SidebarMenu>
        </SidebarGroup>
      </SidebarContent>
      <SidebarFooter>
        <ChecklistWidget
          hidden={collapsed || accountOpen || helpOpen}
          navigation={{ showAmp: () => pick("amp"), showLibrary: () => pick("library"), showBrowse: () => pick("browse") }}
        />
        <div className="flex items-center gap-1">
          <AccountMenu open={accountOpen} onOpenChange={setAccountOpen} actions={accountActions} />
          <HelpMenu open={helpOpen} onOpenChange={setHelpOpen} />
        </div>
      </SidebarFooter>
      <SidebarRail {...rail} />
    </Sidebar>
  );
}
