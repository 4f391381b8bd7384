// Dropdown menus, and the items, radio items, labels, separators and submenus
// that context menus (./context-menu) share with them.
import * as MenuPrimitive from "@radix-ui/react-dropdown-menu";
import { CheckIcon, ChevronRightIcon } from "lucide-react";
import type { ComponentProps } from "react";
import { cn } from "./cn";
import { noteMenuOpener } from "./focus-keeper";
import { giveFocusBack } from "./focus-return";
import { dropdownFamily, MenuFamilyProvider, useMenuFamily } from "./menu-family";
import { clearOfTitleStrip } from "./window-chrome";

/** The popup of either menu family; placement and the trigger's width are the family's own. */
export const menuContentClassName =
  "popup-motion z-60 max-h-(--radix-popper-available-height) min-w-32 overflow-y-auto rounded-lg bg-popover p-1 text-popover-foreground shadow-md ring-1 ring-foreground/10";

export const DropdownMenu = (props: ComponentProps<typeof MenuPrimitive.Root>) => <MenuPrimitive.Root data-slot="dropdown-menu" {...props} />;

// The menu keeps the focus off a trigger pressed with the pointer, so the trigger says itself what opened the menu.
export const DropdownMenuTrigger = ({ onPointerDown, ...props }: ComponentProps<typeof MenuPrimitive.Trigger>) => (
  <MenuPrimitive.Trigger
    data-slot="dropdown-menu-trigger"
    onPointerDown={(event) => {
      onPointerDown?.(event);
      noteMenuOpener(event.currentTarget);
    }}
    {...props}
  />
);

export function DropdownMenuContent({ className, sideOffset = 4, align = "start", onCloseAutoFocus, ...props }: ComponentProps<typeof MenuPrimitive.Content>) {
  return (
    <MenuPrimitive.Portal>
      <MenuFamilyProvider value={dropdownFamily}>
        <MenuPrimitive.Content
          data-slot="dropdown-menu-content"
          sideOffset={sideOffset}
          align={align}
          collisionPadding={clearOfTitleStrip}
          onCloseAutoFocus={giveFocusBack(onCloseAutoFocus)}
          className={cn(menuContentClassName, "min-w-(--radix-dropdown-menu-trigger-width)", className)}
          {...props}
        />
      </MenuFamilyProvider>
    </MenuPrimitive.Portal>
  );
}

const itemClassName =
  "relative flex cursor-default items-center gap-1.5 rounded-md px-1.5 py-1 text-sm outline-hidden select-none focus:bg-accent focus:text-accent-foreground data-disabled:pointer-events-none data-disabled:opacity-50 data-inset:pl-7 data-[variant=destructive]:text-destructive data-[variant=destructive]:focus:bg-destructive/10 dark:data-[variant=destructive]:focus:bg-destructive/20 [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4";

export function DropdownMenuItem({
  className,
  inset,
  variant = "default",
  ...props
}: ComponentProps<typeof MenuPrimitive.Item> & { inset?: boolean; variant?: "default" | "destructive" }) {
  const { slot, Item } = useMenuFamily();
  return <Item data-slot={`${slot}-item`} data-inset={inset} data-variant={variant} className={cn(itemClassName, className)} {...props} />;
}

/** Entries of which one is the current choice. */
export function DropdownMenuRadioGroup(props: ComponentProps<typeof MenuPrimitive.RadioGroup>) {
  const { slot, RadioGroup } = useMenuFamily();
  return <RadioGroup data-slot={`${slot}-radio-group`} {...props} />;
}

/** An entry of a radio group: a check mark at its end shows, and a screen reader tells, whether it is the current choice. */
export function DropdownMenuRadioItem({ className, children, ...props }: ComponentProps<typeof MenuPrimitive.RadioItem>) {
  const { slot, RadioItem, ItemIndicator } = useMenuFamily();
  return (
    <RadioItem data-slot={`${slot}-radio-item`} className={cn(itemClassName, "pr-7", className)} {...props}>
      {children}
      <ItemIndicator className="absolute right-1.5 flex items-center">
        <CheckIcon />
      </ItemIndicator>
    </RadioItem>
  );
}

export function DropdownMenuLabel({ className, ...props }: ComponentProps<typeof MenuPrimitive.Label>) {
  const { slot, Label } = useMenuFamily();
  return <Label data-slot={`${slot}-label`} className={cn("px-1.5 py-1 text-xs font-medium text-muted-foreground", className)} {...props} />;
}

export function DropdownMenuSeparator({ className, ...props }: ComponentProps<typeof MenuPrimitive.Separator>) {
  const { slot, Separator } = useMenuFamily();
  return <Separator data-slot={`${slot}-separator`} className={cn("-mx-1 my-1 h-px bg-border", className)} {...props} />;
}

export const DropdownMenuShortcut = ({ className, ...props }: ComponentProps<"span">) => (
  <span data-slot="dropdown-menu-shortcut" className={cn("ml-auto inline-flex gap-1", className)} {...props} />
);

export function DropdownMenuSub(props: ComponentProps<typeof MenuPrimitive.Sub>) {
  const { Sub } = useMenuFamily();
  return <Sub {...props} />;
}

export function DropdownMenuSubTrigger({ className, children, ...props }: ComponentProps<typeof MenuPrimitive.SubTrigger>) {
  const { slot, SubTrigger } = useMenuFamily();
  return (
    <SubTrigger
      data-slot={`${slot}-sub-trigger`}
      className={cn(
        "flex cursor-default items-center gap-1.5 rounded-md px-1.5 py-1 text-sm outline-hidden select-none focus:bg-accent data-[state=open]:bg-accent [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
        className,
      )}
      {...props}
    >
      {children}
      <ChevronRightIcon className="ml-auto" />
    </SubTrigger>
  );
}

export function DropdownMenuSubContent({ className, ...props }: ComponentProps<typeof MenuPrimitive.SubContent>) {
  const { slot, Portal, SubContent } = useMenuFamily();
  return (
    <Portal>
      <SubContent
        data-slot={`${slot}-sub-content`}
        collisionPadding={clearOfTitleStrip}
        className={cn("popup-motion z-60 max-h-80 min-w-40 overflow-y-auto rounded-lg bg-popover p-1 text-popover-foreground shadow-md ring-1 ring-foreground/10", className)}
        {...props}
      />
    </Portal>
  );
}
