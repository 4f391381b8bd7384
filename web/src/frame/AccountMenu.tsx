import { LifeBuoyIcon, RefreshCwIcon, SettingsIcon } from "lucide-react";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuShortcut, DropdownMenuTrigger } from "../ui/dropdown-menu";
import { Kbd, modifierKeyLabel } from "../ui/kbd";
import { SidebarMenuButton } from "../ui/sidebar";

export interface AccountMenuActions {
  onCheckForUpdates: () => void;
  onSendDiagnostics: () => void;
  onOpenSettings: () => void;
}

export function AccountMenu({ open, onOpenChange, actions }: { open: boolean; onOpenChange: (open: boolean) => void; actions: AccountMenuActions }) {
  return (
    <DropdownMenu open={open} onOpenChange={onOpenChange}>
      <DropdownMenuTrigger asChild>
        <SidebarMenuButton size="lg" tooltip="Account" className="min-w-0 flex-1 group-data-[collapsible=icon]:p-0.5!">
          <span
            aria-hidden
            className="flex size-7 shrink-0 items-center justify-center rounded-full bg-avatar text-xs font-medium text-avatar-foreground"
          >
            ?
          </span>
          <span>Account</span>
        </SidebarMenuButton>
      </DropdownMenuTrigger>
      <DropdownMenuContent side="top" align="start" className="w-56">
        <DropdownMenuItem onSelect={actions.onCheckForUpdates}>
          <RefreshCwIcon />
          Check for Updates…
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={actions.onSendDiagnostics}>
          <LifeBuoyIcon />
          Send Diagnostics
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={actions.onOpenSettings}>
          <SettingsIcon />
          Settings
          <DropdownMenuShortcut>
            <Kbd>{modifierKeyLabel()}</Kbd>
            <Kbd>,</Kbd>
          </DropdownMenuShortcut>
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
