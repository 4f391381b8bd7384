// The list of categories, each with its tone count, to edit or delete; and the default set.
import { PencilIcon, PlusIcon, Trash2Icon } from "lucide-react";
import { useVirtualizer } from "@tanstack/react-virtual";
import { useRef, useState } from "react";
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

// Each row draws itself at this height; rows lie this far apart.
const ROW_HEIGHT = 52;
const ROW_GAP = 4;

interface CategoryRowsProps {
  categories: readonly ToneCategory[];
  countOf: (id: string) => number;
  onEdit: (category: ToneCategory) => void;
  onDelete: (category: ToneCategory) => void;
}

/** The rows on screen and a few around them, however many categories there are. */
function CategoryRows({ categories, countOf, onEdit, onDelete }: CategoryRowsProps) {
  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: categories.length,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    gap: ROW_GAP,
    paddingEnd: 16,
    overscan: 5,
  });
  return (
    <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto px-4">
      <ul className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
        {virtualizer.getVirtualItems().map(({ index, start }) => {
          const category = categories[index];
          return (
            <li
              key={category.id}
              data-slot="category-row"
              aria-setsize={categories.length}
              aria-posinset={index + 1}
              className="absolute inset-x-0 flex items-center gap-3 rounded-lg p-2 hover:bg-muted/50"
              style={{ top: start, height: ROW_HEIGHT }}
            >
              <CategoryCircle iconName={category.iconName} colorKey={category.colorKey} size={36} />
              <div className="flex min-w-0 flex-1 flex-col">
                <span className="truncate font-medium">{category.name}</span>
                <span className="text-xs text-muted-foreground">{toneCount(countOf(category.id))}</span>
              </div>
              <Button variant="ghost" size="icon-sm" aria-label={`Edit ${category.name}`} onClick={() => onEdit(category)}>
                <PencilIcon />
              </Button>
              <Button variant="ghost" size="icon-sm" aria-label={`Delete ${category.name}`} onClick={() => onDelete(category)}>
                <Trash2Icon />
              </Button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}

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
          <CategoryRows categories={categories} countOf={countOf} onEdit={onEdit} onDelete={setDeleting} />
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
