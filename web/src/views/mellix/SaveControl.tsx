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
import { useBusy } from "../../ui/useBusy";

const SAVE_FAILED = "Couldn't save that tone.";

async function saveProposedTone(payload: DurudTonePayload, categoryId: string | null) {
  try {
    const saved = await libraryApi.saveTone(payload.meta.name, payload, payload.meta.id);
    if (categoryId !== null) await libraryApi.assignCategory([saved.id], categoryId);
  } catch (failure) {
    toast.error(typeof failure === "string" ? failure : SAVE_FAILED);
  }
}

/** "Save" (with a category menu when the library has categories), or "Saved to My Tones" once saved. */
export function SaveControl({ payload, saved, library, compact }: { payload: DurudTonePayload; saved: boolean; library: LibraryStatus | undefined; compact: boolean }) {
  const label = saved ? "Saved to My Tones" : "Save";
  const Icon = saved ? CheckCircle2Icon : DownloadIcon;
  const categories = library?.categories ?? [];
  // Busy while a save runs, so a double click saves the tone once.
  const { busy, run } = useBusy();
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
