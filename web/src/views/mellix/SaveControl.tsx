import { CheckCircle2Icon, ChevronDownIcon, DownloadIcon } from "lucide-react";
import { toast } from "sonner";
import { libraryApi } from "../../core/api";
import { categoryColorOf } from "../../core/catalogue";
import type { DurudTonePayload, LibraryStatus } from "../../core/types";
import { Button } from "../../ui/button";
import { categoryIcon } from "../../ui/categoryIcon";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "../../ui/dropdown-menu";
import { Spinner } from "../../ui/feedback";
import { Tooltip, TooltipContent, TooltipTrigger } from "../../ui/tooltip";
import { useProposedSave } from "./proposedSaves";

const SAVE_FAILED = "Couldn't save that tone.";

/** Answers whether the tone was saved, whatever became of its category. */
async function saveProposedTone(payload: DurudTonePayload, categoryId: string | null): Promise<boolean> {
  let saved = false;
  try {
    const tone = await libraryApi.saveTone(payload.meta.name, payload, payload.meta.id);
    saved = true;
    if (categoryId !== null) await libraryApi.assignCategory([tone.id], categoryId);
  } catch (failure) {
    toast.error(typeof failure === "string" ? failure : SAVE_FAILED);
  }
  return saved;
}

/** "Save" (with a category menu when the library has categories), or "Saved to My Tones" once saved. */
export function SaveControl({
  messageId,
  payload,
  saved: inLibrary,
  library,
  compact,
}: {
  messageId: string;
  payload: DurudTonePayload;
  saved: boolean;
  library: LibraryStatus | undefined;
  compact: boolean;
}) {
  // Busy while a save runs and saved from its answer on: the library status that
  // shows the tone comes on its own, later, and a click meanwhile would save a copy.
  const { busy, savedHere, run } = useProposedSave(messageId);
  const saved = inLibrary || savedHere;
  const label = saved ? "Saved to My Tones" : "Save";
  const Icon = saved ? CheckCircle2Icon : DownloadIcon;
  const categories = library?.categories ?? [];
  const save = (categoryId: string | null) => run(() => saveProposedTone(payload, categoryId));
  return (
    <div data-slot="save-control" className="flex">
      <Tooltip>
        <TooltipTrigger asChild>
          <Button
            variant="outline"
            size={compact ? "icon-sm" : "sm"}
            aria-label={label}
            aria-busy={busy}
            disabled={saved || busy}
            className={categories.length > 0 ? "rounded-r-none" : undefined}
            onClick={() => save(null)}
          >
            {busy ? <Spinner /> : <Icon />}
            {!compact && label}
          </Button>
        </TooltipTrigger>
        <TooltipContent>{label}</TooltipContent>
      </Tooltip>
      {categories.length > 0 && (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="outline" size={compact ? "icon-sm" : "sm"} aria-label="Save to category" disabled={saved || busy} className="w-6 rounded-l-none border-l-0 px-0">
              <ChevronDownIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            {categories.map((category) => {
              const CategoryIcon = categoryIcon(category.iconName);
              return (
                <DropdownMenuItem key={category.id} onSelect={() => save(category.id)}>
                  <CategoryIcon style={{ color: categoryColorOf(category.colorKey) }} />
                  {category.name}
                </DropdownMenuItem>
              );
            })}
          </DropdownMenuContent>
        </DropdownMenu>
      )}
    </div>
  );
}
