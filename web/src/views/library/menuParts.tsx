// Submenus for the view's menus, and the category choices they share.
import * as MenuPrimitive from "@radix-ui/react-dropdown-menu";
import { ChevronRightIcon } from "lucide-react";
import type { ComponentProps } from "react";
import type { ToneCategory } from "../../core/types";
import { cn } from "../../ui/cn";
import { DropdownMenuItem, DropdownMenuSeparator } from "../../ui/dropdown-menu";
import { CategoryGlyph } from "./categoryLook";

export const DropdownMenuSub = MenuPrimitive.Sub;

export const DropdownMenuSubTrigger = ({ className, children, ...props }: ComponentProps<typeof MenuPrimitive.SubTrigger>) => (
  <MenuPrimitive.SubTrigger
    data-slot="dropdown-menu-sub-trigger"
    className={cn(
      "flex cursor-default items-center gap-1.5 rounded-md px-1.5 py-1 text-sm outline-hidden select-none focus:bg-accent data-[state=open]:bg-accent [&_svg]:pointer-events-none [&_svg]:shrink-0 [&_svg:not([class*='size-'])]:size-4",
      className,
    )}
    {...props}
  >
    {children}
    <ChevronRightIcon className="ml-auto" />
  </MenuPrimitive.SubTrigger>
);

export const DropdownMenuSubContent = ({ className, ...props }: ComponentProps<typeof MenuPrimitive.SubContent>) => (
  <MenuPrimitive.Portal>
    <MenuPrimitive.SubContent
      data-slot="dropdown-menu-sub-content"
      className={cn("popup-motion z-50 max-h-80 min-w-40 overflow-y-auto rounded-lg bg-popover p-1 text-popover-foreground shadow-md ring-1 ring-foreground/10", className)}
      {...props}
    />
  </MenuPrimitive.Portal>
);

export interface CategoryChoicesProps {
  categories: readonly ToneCategory[];
  onPick: (category: ToneCategory | null) => void;
  onNewCategory: () => void;
  /** "Remove from Category" is offered, disabled when nothing can be removed. */
  removable?: { disabled: boolean };
  withIcons?: boolean;
}

/** The sorted categories, a divider when there are any, then the entries that follow them. */
export function CategoryChoices({ categories, onPick, onNewCategory, removable, withIcons = true }: CategoryChoicesProps) {
  return (
    <>
      {categories.map((category) => (
        <DropdownMenuItem key={category.id} onSelect={() => onPick(category)}>
          {withIcons && <CategoryGlyph iconName={category.iconName} colorKey={category.colorKey} />}
          <span className="truncate">{category.name}</span>
        </DropdownMenuItem>
      ))}
      {categories.length > 0 && <DropdownMenuSeparator />}
      {removable && (
        <DropdownMenuItem disabled={removable.disabled} onSelect={() => onPick(null)}>
          Remove from Category
        </DropdownMenuItem>
      )}
      <DropdownMenuItem onSelect={onNewCategory}>New Category…</DropdownMenuItem>
    </>
  );
}
