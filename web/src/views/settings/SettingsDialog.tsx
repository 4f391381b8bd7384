import * as DialogPrimitive from "@radix-ui/react-dialog";
import * as TabsPrimitive from "@radix-ui/react-tabs";
import { PanelLeftIcon, SettingsIcon, SlidersHorizontalIcon, XIcon } from "lucide-react";
import { useState } from "react";
import { Button } from "../../ui/button";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent } from "../../ui/dialog";
import { AdvancedTab } from "./AdvancedTab";
import { GeneralTab } from "./GeneralTab";

type SettingsTab = "general" | "advanced";

const tabs = [
  { id: "general", label: "General", Icon: SettingsIcon },
  { id: "advanced", label: "Advanced", Icon: SlidersHorizontalIcon },
] as const;

/** Always present in the main window; the tab shown last is shown again on the next opening. */
export function SettingsDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const [tab, setTab] = useState<SettingsTab>("general");
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        showCloseButton={false}
        aria-describedby={undefined}
        className="h-[min(720px,88vh)] w-[min(1080px,94vw)] max-w-none overflow-hidden p-0 sm:max-w-none"
      >
        <TabsPrimitive.Root
          value={tab}
          onValueChange={(next) => setTab(next as SettingsTab)}
          orientation="vertical"
          className="flex h-full min-h-0"
        >
          <aside className="flex w-56 shrink-0 flex-col gap-3 bg-sidebar/90 p-3 text-sidebar-foreground">
            <div className="flex items-center gap-2">
              <PanelLeftIcon className="size-4" />
              <DialogPrimitive.Title className="flex-1 text-base font-semibold">Settings</DialogPrimitive.Title>
              <DialogPrimitive.Close asChild>
                <Button variant="ghost" size="icon-sm" aria-label="Close">
                  <XIcon />
                </Button>
              </DialogPrimitive.Close>
            </div>
            <span className="px-2 text-xs text-muted-foreground">Brindmoor</span>
            <TabsPrimitive.List className="flex flex-col gap-1">
              {tabs.map(({ id, label, Icon }) => (
                <TabsPrimitive.Trigger
                  key={id}
                  value={id}
                  className={cn(
                    "flex items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm outline-none hover:bg-sidebar-accent focus-visible:ring-2 focus-visible:ring-ring/50",
                    "data-[state=active]:bg-sidebar-accent data-[state=active]:font-medium data-[state=active]:text-sidebar-accent-foreground",
                  )}
                >
                  <Icon className="size-4" />
                  {label}
                </TabsPrimitive.Trigger>
              ))}
            </TabsPrimitive.List>
          </aside>
          <TabsPrimitive.Content value="general" className="min-h-0 flex-1 overflow-y-auto px-10 py-8 outline-none">
            <GeneralTab />
          </TabsPrimitive.Content>
          <TabsPrimitive.Content value="advanced" className="min-h-0 flex-1 overflow-y-auto px-10 py-8 outline-none">
            <AdvancedTab />
          </TabsPrimitive.Content>
        </TabsPrimitive.Root>
      </DialogContent>
    </Dialog>
  );
}
