// Dropdown and context menus share their items, radio items, labels,
// separators and submenus; each part takes the primitive of the menu family it lies in.
import * as ContextPrimitive from "@radix-ui/react-context-menu";
import * as DropdownPrimitive from "@radix-ui/react-dropdown-menu";
import { createContext, useContext } from "react";

export interface MenuFamily {
  /** The prefix of the parts' `data-slot` marks. */
  slot: "dropdown-menu" | "context-menu";
  Item: typeof DropdownPrimitive.Item;
  RadioGroup: typeof DropdownPrimitive.RadioGroup;
  RadioItem: typeof DropdownPrimitive.RadioItem;
  ItemIndicator: typeof DropdownPrimitive.ItemIndicator;
  Label: typeof DropdownPrimitive.Label;
  Separator: typeof DropdownPrimitive.Separator;
  Sub: typeof DropdownPrimitive.Sub;
  SubTrigger: typeof DropdownPrimitive.SubTrigger;
  SubContent: typeof DropdownPrimitive.SubContent;
  Portal: typeof DropdownPrimitive.Portal;
}

const { Item, RadioGroup, RadioItem, ItemIndicator, Label, Separator, Sub, SubTrigger, SubContent, Portal } = DropdownPrimitive;
export const dropdownFamily: MenuFamily = { slot: "dropdown-menu", Item, RadioGroup, RadioItem, ItemIndicator, Label, Separator, Sub, SubTrigger, SubContent, Portal };

export const contextFamily: MenuFamily = {
  slot: "context-menu",
  Item: ContextPrimitive.Item,
  RadioGroup: ContextPrimitive.RadioGroup,
  RadioItem: ContextPrimitive.RadioItem,
  ItemIndicator: ContextPrimitive.ItemIndicator,
  Label: ContextPrimitive.Label,
  Separator: ContextPrimitive.Separator,
  Sub: ContextPrimitive.Sub,
  SubTrigger: ContextPrimitive.SubTrigger,
  SubContent: ContextPrimitive.SubContent,
  Portal: ContextPrimitive.Portal,
};

const MenuFamilyContext = createContext<MenuFamily>(dropdownFamily);

export const MenuFamilyProvider = MenuFamilyContext.Provider;

export const useMenuFamily = (): MenuFamily => useContext(MenuFamilyContext);
