import { CircleHelpIcon, LifeBuoyIcon, MegaphoneIcon } from "lucide-react";
import { Button } from "../ui/button";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../ui/dropdown-menu";
import { openMakerPage } from "./makerSite";

export function HelpMenu({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  return (
    <DropdownMenu open={open} onOpenChange={onOpenChange}>
      <DropdownMenuTrigger asChild>
        <Button variant="ghost" size="icon" aria-label="Help" className="group-data-[collapsible=icon]:hidden">
          <CircleHelpIcon />
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent side="top" align="end" className="w-48">
        <DropdownMenuItem onSelect={() => openMakerPage("/help")}>
          <LifeBuoyIcon />
          Help
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={() => openMakerPage("/changelog")}>
          <MegaphoneIcon />
          What's new
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
