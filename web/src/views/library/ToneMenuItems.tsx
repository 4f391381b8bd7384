import type { ToneCategory, UserTone } from "../../core/types";
import { DropdownMenuItem, DropdownMenuSeparator, DropdownMenuSub, DropdownMenuSubContent, DropdownMenuSubTrigger } from "../../ui/dropdown-menu";
import { CategoryChoices } from "./menuParts";
import type { ToneHandlers } from "./toneHandlers";

interface ToneMenuItemsProps {
  tone: UserTone;
  categories: readonly ToneCategory[];
  handlers: ToneHandlers;
  /** The card's menu opens with details and favourite; the row has buttons for those. */
  variant: "card" | "row";
}

/** The entries of a tone's "Tone actions" (card) or "More Actions" (row) menu. */
export function ToneMenuItems({ tone, categories, handlers, variant }: ToneMenuItemsProps) {
  const card = variant === "card";
  return (
    <>
      {card && (
        <>
          <DropdownMenuItem onSelect={() => handlers.details(tone)}>Show Details</DropdownMenuItem>
          <DropdownMenuSeparator />
        </>
      )}
      <DropdownMenuItem onSelect={() => handlers.rename(tone)}>Rename…</DropdownMenuItem>
      <DropdownMenuItem onSelect={() => handlers.duplicate(tone)}>Duplicate</DropdownMenuItem>
      {card && (
        <DropdownMenuItem onSelect={() => handlers.favorite(tone)}>{tone.isFavorited ? "Remove Favorite" : "Favorite"}</DropdownMenuItem>
      )}
      <DropdownMenuItem onSelect={() => handlers.share(tone)}>Share…</DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuSub>
        <DropdownMenuSubTrigger>Move to Category</DropdownMenuSubTrigger>
        <DropdownMenuSubContent>
          <CategoryChoices
            categories={categories}
            withIcons={card}
            removable={{ disabled: tone.categoryId === null }}
            onPick={(category) => handlers.move(tone, category)}
            onNewCategory={() => handlers.newCategory(tone)}
          />
        </DropdownMenuSubContent>
      </DropdownMenuSub>
      <DropdownMenuSeparator />
      <DropdownMenuItem variant="destructive" onSelect={() => handlers.remove(tone)}>
        Delete Tone
      </DropdownMenuItem>
    </>
  );
}
