import { DownloadIcon, EllipsisIcon } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import type { ToneCategory, ToneHarborEntry, UserTone } from "../../core/types";
import { Badge } from "../../ui/badge";
import { cn } from "../../ui/cn";
import { WithContextMenu } from "../../ui/context-menu";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuSeparator,
  DropdownMenuSub,
  DropdownMenuSubContent,
  DropdownMenuSubTrigger,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Spinner } from "../../ui/feedback";
import { useBusy } from "../../ui/useBusy";
import { CategoryChoices } from "../library/menuParts";
import { FavoriteButton } from "../library/ToneCard";
import { CloudPicture, GuitarPlaceholder } from "./CloudPicture";
import { compactNumber } from "./compactNumber";

export interface CloudCardActions {
  play(): Promise<void>;
  details(): void;
  favorite(): Promise<void>;
  share(): Promise<void>;
  saveTo(category: ToneCategory): Promise<void>;
  newCategory(): void;
}

interface CloudCardProps {
  entry: ToneHarborEntry;
  saved: UserTone | undefined;
  playing: boolean;
  categories: readonly ToneCategory[];
  actions: CloudCardActions;
}

export function CloudCard({ entry, saved, playing, categories, actions }: CloudCardProps) {
  const { busy, run } = useBusy();
  const [menuOpen, setMenuOpen] = useState(false);
  // A busy card ignores further plays and actions until the running one ends.
  const whileBusy = (work: () => Promise<void>) => () => run(work);
  const play = whileBusy(actions.play);
  const favorited = saved?.isFavorited ?? false;
  const menuItems = (
    <>
      <DropdownMenuItem onSelect={actions.details}>Show Details</DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuItem disabled={busy} onSelect={whileBusy(actions.favorite)}>{favorited ? "Remove Favorite" : "Favorite"}</DropdownMenuItem>
      <DropdownMenuItem disabled={busy} onSelect={whileBusy(actions.share)}>Share…</DropdownMenuItem>
      <DropdownMenuSeparator />
      <DropdownMenuSub>
        <DropdownMenuSubTrigger disabled={busy}>Save to Category</DropdownMenuSubTrigger>
        <DropdownMenuSubContent>
          <CategoryChoices categories={categories} onPick={(category) => category && whileBusy(() => actions.saveTo(category))()} onNewCategory={actions.newCategory} />
        </DropdownMenuSubContent>
      </DropdownMenuSub>
    </>
  );
  const onKey = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget || (event.key !== "Enter" && event.key !== " ")) return;
    event.preventDefault();
    play();
  };

  return (
    <WithContextMenu items={menuItems} className="w-56" onMenuKey={() => setMenuOpen(true)}>
      <div
        data-slot="cloud-card"
        data-tone={entry.id}
        role="button"
        tabIndex={0}
        aria-label={entry.name}
        aria-busy={busy}
        title={entry.description ?? undefined}
        onClick={play}
        onKeyDown={onKey}
        className={cn("group/card relative flex cursor-pointer flex-col overflow-hidden rounded-xl border bg-card outline-none focus-visible:ring-2 focus-visible:ring-ring", playing && "border-[#007aff] ring-2 ring-[#007aff]")}
      >
        <div className="relative aspect-video">
          <CloudPicture src={entry.imageUrl} alt="" className="size-full" placeholder={<GuitarPlaceholder className="size-full" />} />
          <div className="absolute top-2 right-2" onClick={(event) => event.stopPropagation()}>
            <DropdownMenu open={menuOpen} onOpenChange={setMenuOpen}>
              <DropdownMenuTrigger aria-label="Tone actions" className="flex size-7 items-center justify-center rounded-md bg-background/80">
                <EllipsisIcon className="size-4" />
              </DropdownMenuTrigger>
              <DropdownMenuContent align="end" className="w-56" onClick={(event) => event.stopPropagation()}>
                {menuItems}
              </DropdownMenuContent>
            </DropdownMenu>
          </div>
        </div>
        <div className="flex flex-col gap-1.5 p-3">
          <div className="flex items-center gap-2">
            <span data-slot="cloud-name" className="min-w-0 flex-1 truncate font-medium">
              {entry.name}
            </span>
            <FavoriteButton
              favorited={favorited}
              onClick={(event) => {
                event.stopPropagation();
                whileBusy(actions.favorite)();
              }}
            />
          </div>
          <div className="flex items-center gap-2 text-xs text-muted-foreground">
            <Badge variant="secondary">ToneHarbor</Badge>
            <span className="min-w-0 flex-1 truncate">{entry.creatorName ?? "Unknown"}</span>
            <span data-slot="downloads" className="flex items-center gap-1">
              <DownloadIcon className="size-3" />
              {compactNumber(entry.numDownloads)}
            </span>
          </div>
        </div>
        {busy && (
          <div className="absolute inset-0 flex items-center justify-center bg-background/40 backdrop-blur-sm">
            <Spinner />
          </div>
        )}
      </div>
    </WithContextMenu>
  );
}
