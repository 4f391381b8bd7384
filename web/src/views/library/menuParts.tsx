// The category choices that the view's menus share.
import type { ToneCategory } from "../../core/types";
import { DropdownMenuItem, DropdownMenuSeparator } from "../../ui/dropdown-menu";
import { CategoryGlyph } from "./categoryLook";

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
