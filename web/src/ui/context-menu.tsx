// Menus opened by a right click (or a long press) at the pointer. The menu
// opens beside the pointer, never under it, so the release that ends the
// click chooses nothing even where the press already opened the menu (Linux).
// Its items are those of ./dropdown-menu.
import * as ContextPrimitive from "@radix-ui/react-context-menu";
import type { KeyboardEvent, ReactElement, ReactNode, SyntheticEvent } from "react";
import { cn } from "./cn";
import { menuContentClassName } from "./dropdown-menu";
import { noteMenuOpener } from "./focus-keeper";
import { giveFocusBack } from "./focus-return";
import { contextFamily, MenuFamilyProvider } from "./menu-family";
import { clearOfTitleStrip } from "./window-chrome";

interface WithContextMenuProps {
  /** The menu's items. */
  items: ReactNode;
  /** Classes for the menu's popup. */
  className?: string;
  /** Opens the element's own actions menu, which the keyboard's menu keys open in place of this one. */
  onMenuKey: () => void;
  /** The one element that a right click on opens the menu. */
  children: ReactElement;
}

// React carries events from a portal up through the component that rendered
// it, so events from a menu portalled out of the element still reach it here.
const fromOwnElement = (event: SyntheticEvent) => event.currentTarget.contains(event.target as Node);

/** Shift+F10 or the Menu key; left alone, WebKitGTK shows its own editing menu for them. */
const isMenuKey = (event: KeyboardEvent) => event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);

export function WithContextMenu({ items, className, onMenuKey, children }: WithContextMenuProps) {
  return (
    <ContextPrimitive.Root data-slot="context-menu">
      <ContextPrimitive.Trigger
        data-slot="context-menu-trigger"
        asChild
        // A right click inside an open menu leaves that menu as it is; prevented, the trigger opens nothing.
        onContextMenu={(event) => {
          if (fromOwnElement(event)) noteMenuOpener(event.currentTarget);
          else event.preventDefault();
        }}
        onKeyDown={(event) => {
          if (!isMenuKey(event) || !fromOwnElement(event)) return;
          event.preventDefault();
          onMenuKey();
        }}
      >
        {children}
      </ContextPrimitive.Trigger>
      <ContextPrimitive.Portal>
        <MenuFamilyProvider value={contextFamily}>
          <ContextPrimitive.Content
            data-slot="context-menu-content"
            collisionPadding={clearOfTitleStrip}
            onCloseAutoFocus={giveFocusBack()}
            className={cn(menuContentClassName, className)}
          >
            {items}
          </ContextPrimitive.Content>
        </MenuFamilyProvider>
      </ContextPrimitive.Portal>
    </ContextPrimitive.Root>
  );
}
