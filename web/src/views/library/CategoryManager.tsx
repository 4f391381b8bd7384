// The list of categories, each with its tone count, to edit or delete; and the default set.
import { PencilIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useState } from "react";
import { libraryApi } from "../../core/api";
import type { ToneCategory } from "../../core/types";
import { Button } from "../../ui/button";
import { Sheet, SheetContent, SheetDescription, SheetHeader, SheetTitle } from "../../ui/sheet";
import { CategoryCircle } from "./categoryLook";
import { DestructiveConfirm } from "./DestructiveConfirm";
import { libraryCommand } from "./libraryErrors";
import { toneCount } from "./toneCount";

interface CategoryManagerProps {
  open: boolean;
  onClose: () => void;
  categories: readonly ToneCategory[];
  countOf: (id: string) => number;
  onEdit: (category?: ToneCategory) => void;
}

const categoryCount = (count: number) => (count === 1 ? "1 category" : `${count} categories`);

const uncategorizedText = (count: number) =>
  count === 0 ? "This category is empty." : count === 1 ? "1 tone will become uncategorized." : `${count} tones will become uncategorized.`;

export function CategoryManager({ open, onClose, categories, countOf, onEdit }: CategoryManagerProps) {
  const [deleting, setDeleting] = useState<ToneCategory | null>(null);
  return (
    <Sheet open={open} onOpenChange={(next) => !next && onClose()}>
      <SheetContent data-slot="category-manager" className="w-full sm:max-w-md">
        <SheetHeader>
          <SheetTitle>Categories</SheetTitle>
          <SheetDescription>Organize your local tone library into genres.</SheetDescription>
        </SheetHeader>
        <div className="flex items-center justify-between px-4">
          <span data-slot="category-count" className="text-sm text-muted-foreground">
            {categoryCount(categories.length)}
          </span>
          <Button variant="outline" size="sm" onClick={() => onEdit()}>
            <PlusIcon /> New
          </Button>
        </div>
        {categories.length === 0 ? (
          <div className="flex flex-col items-center gap-3 p-8 text-sm text-muted-foreground">
            No categories yet.
            <Button variant="outline" onClick={() => void libraryCommand(() => libraryApi.seedDefaultCategories())}>
              Add Durud genre categories
            </Button>
          </div>
        ) : (
          <ul className="flex flex-col gap-1 overflow-y-auto px-4 pb-4">
            {categories.map((category) => (
              <li key={category.id} data-slot="category-row" className="flex items-center gap-3 rounded-lg p-2 hover:bg-muted/50">
                <CategoryCircle iconName={category.iconName} colorKey={category.colorKey} size={36} />
                <div className="flex min-w-0 flex-1 flex-col">
                  <span className="truncate font-medium">{category.name}</span>
                  <span className="text-xs text-muted-foreground">{toneCount(countOf(category.id))}</span>
                </div>
                <Button variant="ghost" size="icon-sm" aria-label={`Edit ${category.name}`} onClick={() => onEdit(category)}>
                  <PencilIcon />
                </Button>
                <Button variant="ghost" size="icon-sm" aria-label={`Delete ${category.name}`} onClick={() => setDeleting(category)}>
                  <Trash2Icon />
                </Button>
              </li>
            ))}
          </ul>
        )}
        <DestructiveConfirm
          question={deleting && { title: `Delete “${deleting.name}”?`, text: uncategorizedText(countOf(deleting.id)) }}
          action="Delete Category"
          onClose={() => setDeleting(null)}
          onConfirm={() => deleting && void libraryCommand(() => libraryApi.deleteCategory(deleting.id))}
        />
      </SheetContent>
    </Sheet>
  );
}
