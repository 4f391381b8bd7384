// Creating or editing one category: name, colour and icon, with a live preview.
import { useState, type FormEvent } from "react";
import { libraryApi } from "../../core/api";
import { categoryColors, categoryIconNames } from "../../core/catalogue";
import type { ToneCategory } from "../../core/types";
import { Button } from "../../ui/button";
import { categoryIcon } from "../../ui/categoryIcon";
import { cn } from "../../ui/cn";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "../../ui/dialog";
import { Input } from "../../ui/input";
import { CategoryCircle } from "./categoryLook";
import { libraryCommand } from "./libraryErrors";

export interface CategoryDialogRequest {
  category?: ToneCategory;
  onCreated?: (category: ToneCategory) => void;
}

export function CategoryDialog({ request, onClose }: { request: CategoryDialogRequest | null; onClose: () => void }) {
  return (
    <Dialog open={request !== null} onOpenChange={(open) => !open && onClose()}>
      <DialogContent data-slot="category-dialog">{request && <CategoryForm request={request} onClose={onClose} />}</DialogContent>
    </Dialog>
  );
}

function CategoryForm({ request, onClose }: { request: CategoryDialogRequest; onClose: () => void }) {
  const editing = request.category;
  const [name, setName] = useState(editing?.name ?? "");
  const [iconName, setIconName] = useState(editing?.iconName ?? categoryIconNames[0]);
  const [colorKey, setColorKey] = useState(editing?.colorKey ?? "cyan");
  const [busy, setBusy] = useState(false);
  const trimmed = name.trim();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (trimmed === "" || busy) return;
    setBusy(true);
    const done = editing
      ? await libraryCommand(() => libraryApi.updateCategory(editing.id, trimmed, iconName, colorKey))
      : await libraryCommand(async () => {
          const created = await libraryApi.createCategory(trimmed, iconName, colorKey);
          request.onCreated?.(created);
        });
    setBusy(false);
    if (done) onClose();
  };

  return (
    <form onSubmit={submit} className="grid gap-4">
      <DialogHeader>
        <DialogTitle>{editing ? "Edit Category" : "New Category"}</DialogTitle>
        <DialogDescription>Categories are local to this computer and never sync to ToneHarbor.</DialogDescription>
      </DialogHeader>
      <div data-slot="category-preview" className="flex flex-col items-center gap-2">
        <CategoryCircle iconName={iconName} colorKey={colorKey} size={64} />
        <span className={cn("font-medium", trimmed === "" && "text-muted-foreground")}>{trimmed === "" ? "New Category" : trimmed}</span>
      </div>
      <label className="grid gap-1.5 text-sm font-medium">
        Name
        <Input autoFocus placeholder="Category name" value={name} onChange={(event) => setName(event.target.value)} />
      </label>
      <fieldset className="grid gap-1.5">
        <legend className="mb-1.5 text-sm font-medium">Color</legend>
        <div className="flex flex-wrap gap-2">
          {categoryColors.map((entry) => (
            <button
              key={entry.key}
              type="button"
              aria-label={entry.key}
              aria-pressed={entry.key === colorKey}
              onClick={() => setColorKey(entry.key)}
              className={cn("size-7 rounded-full transition-transform", entry.key === colorKey ? "ring-2 ring-ring ring-offset-2 ring-offset-background" : "hover:scale-110")}
              style={{ backgroundColor: entry.color }}
            />
          ))}
        </div>
      </fieldset>
      <fieldset className="grid gap-1.5">
        <legend className="mb-1.5 text-sm font-medium">Icon</legend>
        <div className="grid grid-cols-8 gap-1">
          {categoryIconNames.map((icon) => {
            const Glyph = categoryIcon(icon);
            const chosen = icon === iconName;
            return (
              <button
                key={icon}
                type="button"
                aria-label={icon}
                aria-pressed={chosen}
                onClick={() => setIconName(icon)}
                className={cn("flex aspect-square items-center justify-center rounded-md", chosen ? "bg-muted" : "text-muted-foreground hover:bg-muted/50")}
                style={chosen ? { color: categoryColors.find((entry) => entry.key === colorKey)?.color } : undefined}
              >
                <Glyph className="size-4" />
              </button>
            );
          })}
        </div>
      </fieldset>
      <DialogFooter>
        <Button type="button" variant="outline" onClick={onClose}>
          Cancel
        </Button>
        <Button type="submit" disabled={trimmed === "" || busy}>
          {editing ? "Save" : "Create"}
        </Button>
      </DialogFooter>
    </form>
  );
}
