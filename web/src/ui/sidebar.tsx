// The sidebar frame: a provider with the expanded/collapsed state (and a
// separate open flag for the narrow page's side sheet), the panel, its parts
// and the menu buttons.
import { Slot } from "@radix-ui/react-slot";
import { cva, type VariantProps } from "class-variance-authority";
import { PanelLeftIcon } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ComponentProps, type CSSProperties } from "react";
import { storageKeys, writeStorage } from "../core/storage";
import { Button } from "./button";
import { cn } from "./cn";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "./sheet";
import { Tooltip, TooltipContent, TooltipTrigger } from "./tooltip";
import { useNarrowPage } from "./useNarrowPage";

interface SidebarContextValue {
  state: "expanded" | "collapsed";
  open: boolean;
  setOpen: (open: boolean) => void;
  openNarrow: boolean;
  setOpenNarrow: (open: boolean) => void;
  isNarrow: boolean;
  toggleSidebar: () => void;
}

const SidebarContext = createContext<SidebarContextValue | null>(null);

export function useSidebar(): SidebarContextValue {
  const context = useContext(SidebarContext);
  if (!context) throw new Error("useSidebar must be used within a SidebarProvider.");
  return context;
}

/** Ctrl+B or Meta+B, the unshifted letter only. */
const isToggleShortcut = (event: KeyboardEvent) =>
  event.key.toLowerCase() === "b" && (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey;

/**
 * A modal dialog or panel is open, other than the narrow page's sidebar panel: the
 * sidebar then stays as it is, as the `under-modal` variant in index.css keeps its
 * toggle button from the pointer.
 */
const isUnderModal = () =>
  document.body.matches(
    ":has([data-slot=dialog-overlay][data-state=open]):not(:has([data-slot=sidebar][data-narrow][data-state=open]))",
  );

export function SidebarProvider({
  defaultOpen = true,
  className,
  style,
  children,
  ...props
}: ComponentProps<"div"> & { defaultOpen?: boolean }) {
  const isNarrow = useNarrowPage();
  const [open, setOpenState] = useState(defaultOpen);
  const [openNarrow, setOpenNarrow] = useState(false);

  const setOpen = useCallback((next: boolean) => {
    setOpenState(next);
    writeStorage(storageKeys.sidebarState, String(next));
  }, []);

  const toggleSidebar = useCallback(
    () => (isNarrow ? setOpenNarrow((current) => !current) : setOpen(!open)),
    [isNarrow, open, setOpen],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isToggleShortcut(event) || isUnderModal()) return;
      event.preventDefault();
      toggleSidebar();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [toggleSidebar]);

  const value = useMemo<SidebarContextValue>(
    () => ({ state: open ? "expanded" : "collapsed", open, setOpen, openNarrow, setOpenNarrow, isNarrow, toggleSidebar }),
    [open, setOpen, openNarrow, isNarrow, toggleSidebar],
  );

  return (
    <SidebarContext.Provider value={value}>
      <div
        data-slot="sidebar-wrapper"
        style={{ "--sidebar-width": "16rem", "--sidebar-width-icon": "3rem", ...style } as CSSProperties}
        className={cn("group/sidebar-wrapper flex h-svh w-full", className)}
        {...props}
      >
        {children}
      </div>
    </SidebarContext.Provider>
  );
}

const NARROW_WIDTH = "18rem";

export function Sidebar({ className, children, dragging = false, ...props }: ComponentProps<"div"> & { dragging?: boolean }) {
  const { isNarrow, state, openNarrow, setOpenNarrow } = useSidebar();
  if (isNarrow) {
    return (
      <Sheet open={openNarrow} onOpenChange={setOpenNarrow}>
        <SheetContent
          data-slot="sidebar"
          data-narrow="true"
          side="left"
          showCloseButton={false}
          // Like the fixed panel it runs under the title strip; its header leaves room for the strip.
          className="top-0 w-(--sidebar-width) bg-sidebar p-0 text-sidebar-foreground sm:max-w-none"
          style={{ "--sidebar-width": NARROW_WIDTH } as CSSProperties}
        >
          <SheetHeader className="sr-only">
            <SheetTitle>Sidebar</SheetTitle>
            <SheetDescription>Displays the mobile sidebar.</SheetDescription>
          </SheetHeader>
          <div className="flex h-full w-full flex-col">{children}</div>
        </SheetContent>
      </Sheet>
    );
  }
  const width = state === "collapsed" ? "w-(--sidebar-width-icon)" : "w-(--sidebar-width)";
  const motion = dragging ? "" : "transition-[width] duration-300 ease-sidebar";
  return (
    <div className="group peer text-sidebar-foreground" data-state={state} data-collapsible={state === "collapsed" ? "icon" : ""} data-slot="sidebar">
      <div data-slot="sidebar-gap" className={cn("relative bg-transparent", width, motion)} />
      <div
        data-slot="sidebar-container"
        className={cn("fixed inset-y-0 left-0 z-10 flex h-svh border-r border-sidebar-border bg-sidebar", width, motion, className)}
        {...props}
      >
        <div data-slot="sidebar-inner" className="flex h-full w-full flex-col">
          {children}
        </div>
      </div>
    </div>
  );
}

export function SidebarTrigger({ className, onClick, ...props }: ComponentProps<typeof Button>) {
  const { toggleSidebar } = useSidebar();
  return (
    <Button
      data-slot="sidebar-trigger"
      variant="ghost"
      size="icon-sm"
      className={className}
      onClick={(event) => {
        onClick?.(event);
        toggleSidebar();
      }}
      {...props}
    >
      <PanelLeftIcon />
      <span className="sr-only">Toggle Sidebar</span>
    </Button>
  );
}

export const SidebarRail = ({ className, ...props }: ComponentProps<"button">) => (
  <button
    data-slot="sidebar-rail"
    aria-label="Toggle Sidebar"
    tabIndex={-1}
    title="Toggle Sidebar"
    className={cn(
      "absolute inset-y-0 -right-2 z-20 w-4 cursor-ew-resize after:absolute after:inset-y-0 after:left-1/2 after:w-[2px] hover:after:bg-sidebar-border",
      className,
    )}
    {...props}
  />
);

export const SidebarInset = ({ className, ...props }: ComponentProps<"main">) => (
  <main data-slot="sidebar-inset" className={cn("relative flex w-full min-w-0 flex-1 flex-col bg-background", className)} {...props} />
);

export const SidebarHeader = ({ className, ...props }: ComponentProps<"div">) => (
  <div data-slot="sidebar-header" className={cn("flex flex-col gap-2 p-2", className)} {...props} />
);

export const SidebarFooter = ({ className, ...props }: ComponentProps<"div">) => (
  <div data-slot="sidebar-footer" className={cn("flex flex-col gap-2 p-2", className)} {...props} />
);

export const SidebarContent = ({ className, ...props }: ComponentProps<"div">) => (
  <div
    data-slot="sidebar-content"
    className={cn("flex min-h-0 flex-1 flex-col gap-2 overflow-auto [scrollbar-width:none] group-data-[collapsible=icon]:overflow-hidden", className)}
    {...props}
  />
);

export const SidebarGroup = ({ className, ...props }: ComponentProps<"div">) => (
  <div data-slot="sidebar-group" className={cn("relative flex w-full min-w-0 flex-col p-2 text-sm", className)} {...props} />
);

export const SidebarMenu = ({ className, ...props }: ComponentProps<"ul">) => (
  <ul data-slot="sidebar-menu" className={cn("flex w-full min-w-0 flex-col gap-0", className)} {...props} />
);

export const SidebarMenuItem = ({ className, ...props }: ComponentProps<"li">) => (
  <li data-slot="sidebar-menu-item" className={cn("group/menu-item relative", className)} {...props} />
);

const sidebarMenuButtonVariants = cva(
  "peer/menu-button flex w-full items-center gap-2 overflow-hidden rounded-md p-2 text-left text-sm outline-hidden ring-sidebar-ring transition-[width,height,padding] duration-300 ease-sidebar hover:bg-sidebar-accent hover:text-sidebar-accent-foreground focus-visible:ring-2 active:bg-sidebar-accent active:text-sidebar-accent-foreground disabled:pointer-events-none disabled:opacity-50 data-[active=true]:bg-sidebar-accent data-[active=true]:font-medium data-[active=true]:text-sidebar-accent-foreground group-data-[collapsible=icon]:size-8! group-data-[collapsible=icon]:p-2! [&>span:last-child]:truncate [&>svg]:size-4 [&>svg]:shrink-0",
  {
    variants: {
      variant: {
        default: "",
        outline: "bg-background shadow-[0_0_0_1px_var(--sidebar-border)] hover:bg-sidebar-accent",
      },
      size: { default: "h-8 text-sm", sm: "h-7 text-xs", lg: "h-12 text-sm" },
    },
    defaultVariants: { variant: "default", size: "default" },
  },
);

export function SidebarMenuButton({
  asChild = false,
  isActive = false,
  variant = "default",
  size = "default",
  tooltip,
  className,
  ...props
}: ComponentProps<"button"> & { asChild?: boolean; isActive?: boolean; tooltip?: string } & VariantProps<typeof sidebarMenuButtonVariants>) {
  const Component = asChild ? Slot : "button";
  const { state, isNarrow } = useSidebar();
  const button = (
    <Component
      data-slot="sidebar-menu-button"
      data-variant={variant}
      data-size={size}
      data-active={isActive}
      className={cn(sidebarMenuButtonVariants({ variant, size }), className)}
      {...props}
    />
  );
  if (!tooltip) return button;
  return (
    <Tooltip>
      <TooltipTrigger asChild>{button}</TooltipTrigger>
      <TooltipContent side="right" align="center" hidden={state !== "collapsed" || isNarrow}>
        {tooltip}
      </TooltipContent>
    </Tooltip>
  );
}
