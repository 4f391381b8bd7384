// Menus opened by a right click (or a long press) at the pointer. The menu
// opens beside the pointer, never under it, so the release that ends the
// click chooses nothing even where the press already opened the menu (Linux).
// Its items are those of ./dropdown-menu.
import * as ContextPrimitive from "@radix-ui/react-context-menu";
import type { ReactElement, ReactNode } from "react";
import { cn } from "./cn";
import { menuContentClassName } from "./dropdown-menu";
import { contextFamily, MenuFamilyProvider } from "./menu-family";

interface WithContextMenuProps {
  /** The menu's items. */
  items: ReactNode;
  /** Classes for the menu's popup. */
  className?: string;
  /** The one element that a right click on opens the menu. */
  children: ReactElement;
}

export function WithContextMenu({ items, className, children }: WithContextMenuProps) {
  return (
    <ContextPrimitive.Root data-slot="context-menu">
      <ContextPrimitive.Trigger data-slot="context-menu-trigger" asChild>
        {children}
      </ContextPrimitive.Trigger>
      <ContextPrimitive.Portal>
        <MenuFamilyProvider value={contextFamily}>
          <ContextPrimitive.Content data-slot="context-menu-content" className={cn(menuContentClassName, className)}>
            {items}
          </ContextPrimitive.Content>
        </MenuFamilyProvider>
      </ContextPrimitive.Portal>
    </ContextPrimitive.Root>
  );
}
