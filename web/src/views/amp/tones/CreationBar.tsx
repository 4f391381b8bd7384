import { CheckIcon, CirclePlusIcon, FolderIcon } from "lucide-react";
import { useEffect, useRef } from "react";
import type { ToneCategory } from "../../../core/types";
import { Button } from "../../../ui/button";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "../../../ui/select";
import type { CreationForm } from "./saveTone";

// The drop-down's value for "no category"; category ids are never empty.
const NO_CATEGORY = "none";

interface CreationBarProps {
  form: CreationForm;
  categories: ToneCategory[];
  disabled: boolean;
  onChange: (form: CreationForm) => void;
  onSave: () => void;
  onDiscard: () => void;
}

/** Names, files and saves or discards the new tone on the board. */
export function CreationBar({ form, categories, disabled, onChange, onSave, onDiscard }: CreationBarProps) {
  const nameField = useRef<HTMLInputElement>(null);
  const nameFocused = useRef(false);
  // Typing names the tone: the field takes the focus once it first takes input,
  // as it is disabled while the new tone goes to the amp.
  useEffect(() => {
    if (disabled || nameFocused.current) return;
    nameFocused.current = true;
    nameField.current?.focus();
  }, [disabled]);
  return (
    <div data-slot="creation-bar" className="flex h-14 shrink-0 items-center gap-2 border-b px-6">
      <CirclePlusIcon className="size-5 shrink-0 text-primary" />
      <input
        ref={nameField}
        className="min-w-0 flex-1 bg-transparent text-lg font-semibold outline-none placeholder:text-muted-foreground disabled:opacity-50"
        placeholder="Tone name"
        aria-label="Tone name"
        value={form.name}
        disabled={disabled}
        onChange={(event) => onChange({ ...form, name: event.target.value })}
        onKeyDown={(event) => {
          if (event.key !== "Enter") return;
          event.preventDefault();
          onSave();
        }}
      />
      <Select
        value={form.categoryId ?? NO_CATEGORY}
        disabled={disabled}
        onValueChange={(value) => onChange({ ...form, categoryId: value === NO_CATEGORY ? null : value })}
      >
        <SelectTrigger size="sm" aria-label="Tone category">
          <FolderIcon className="size-4 text-muted-foreground" />
          <SelectValue />
        </SelectTrigger>
        <SelectContent>
          <SelectItem value={NO_CATEGORY}>No category</SelectItem>
          {categories.map((category) => (
            <SelectItem key={category.id} value={category.id}>
              {category.name}
            </SelectItem>
          ))}
        </SelectContent>
      </Select>
      <Button size="sm" disabled={disabled} onClick={onSave}>
        <CheckIcon />
        Save
      </Button>
      <Button size="sm" variant="outline" disabled={disabled} onClick={onDiscard}>
        Discard
      </Button>
    </div>
  );
}
