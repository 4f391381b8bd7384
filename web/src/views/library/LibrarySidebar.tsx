import { ClockIcon, FolderOpenIcon, HeartIcon, LayersIcon, PlusIcon, SettingsIcon, type LucideIcon } from "lucide-react";
import { useState, type DragEvent, type ReactNode } from "react";
import type { ToneCategory } from "../../core/types";
import { cn } from "../../ui/cn";
import { CategoryGlyph } from "./categoryLook";
import { sameRail, type Rail, type RailCounts } from "./visibleTones";

interface LibrarySidebarProps {
  rail: Rail;
  counts: RailCounts;
  categories: readonly ToneCategory[];
  onSelect: (rail: Rail) => void;
  /** A tone was dropped on "Uncategorized" (null) or a category. */
  onDrop: (categoryId: string | null) => void;
  onNewCategory: () => void;
  onManage: () => void;
}

const fixedRails: { rail: Rail; label: string; icon: LucideIcon; count: (counts: RailCounts) => number; dropTarget: boolean }[] = [
  { rail: "all", label: "All Tones", icon: LayersIcon, count: (counts) => counts.all, dropTarget: false },
  { rail: "favorites", label: "Favorites", icon: HeartIcon, count: (counts) => counts.favorites, dropTarget: false },
  { rail: "recents", label: "Recents", icon: ClockIcon, count: (counts) => counts.recents, dropTarget: false },
  { rail: "uncategorized", label: "Uncategorized", icon: FolderOpenIcon, count: (counts) => counts.uncategorized, dropTarget: true },
];

export function LibrarySidebar({ rail, counts, categories, onSelect, onDrop, onNewCategory, onManage }: LibrarySidebarProps) {
  // Like the content beside it, it keeps 96 px free at the bottom, where the floating bars lie.
  return (
    <nav data-slot="library-sidebar" aria-label="Library" className="flex w-52 shrink-0 flex-col gap-0.5 overflow-y-auto border-r p-2 pb-24">
      {fixedRails.map((entry) => {
        const Icon = entry.icon;
        return (
          <RailEntry
            key={entry.label}
            label={entry.label}
            icon={<Icon className="size-4" />}
            count={entry.count(counts)}
            current={sameRail(rail, entry.rail)}
            onSelect={() => onSelect(entry.rail)}
            onDrop={entry.dropTarget ? () => onDrop(null) : undefined}
          />
        );
      })}
      {categories.length > 0 && <h3 className="mt-3 mb-1 px-2 text-xs font-medium text-muted-foreground">Categories</h3>}
      {categories.map((category) => (
        <RailEntry
          key={category.id}
          label={category.name}
          icon={<CategoryGlyph iconName={category.iconName} colorKey={category.colorKey} />}
          count={counts.byId.get(category.id) ?? 0}
          current={sameRail(rail, { categoryId: category.id })}
          onSelect={() => onSelect({ categoryId: category.id })}
          onDrop={() => onDrop(category.id)}
        />
      ))}
      <div className="mt-auto flex flex-col gap-0.5 border-t pt-2">
        <RailButton onClick={onNewCategory}>
          <PlusIcon className="size-4" /> New Category
        </RailButton>
        <RailButton onClick={onManage}>
          <SettingsIcon className="size-4" /> Manage Categories
        </RailButton>
      </div>
    </nav>
  );
}

const RailButton = ({ onClick, children }: { onClick: () => void; children: ReactNode }) => (
  <button type="button" onClick={onClick} className="flex items-center gap-2 rounded-md px-2 py-1.5 text-sm text-muted-foreground hover:bg-muted hover:text-foreground">
    {children}
  </button>
);

interface RailEntryProps {
  label: string;
  icon: ReactNode;
  count: number;
  current: boolean;
  onSelect: () => void;
  onDrop?: () => void;
}

function RailEntry({ label, icon, count, current, onSelect, onDrop }: RailEntryProps) {
  const [over, setOver] = useState(false);
  const dropProps = onDrop && {
    onDragOver: (event: DragEvent) => {
      event.preventDefault();
      event.dataTransfer.dropEffect = "move";
      setOver(true);
    },
    onDragLeave: () => setOver(false),
    onDrop: (event: DragEvent) => {
      event.preventDefault();
      setOver(false);
      onDrop();
    },
  };
  return (
    <button
      type="button"
      data-slot="library-rail"
      data-current={current || undefined}
      data-drop-over={over || undefined}
      aria-current={current ? "page" : undefined}
      onClick={onSelect}
      {...dropProps}
      className={cn(
        "flex items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-muted",
        current && "bg-muted font-medium",
        over && "bg-primary/15 ring-2 ring-primary",
      )}
    >
      {icon}
      <span className="min-w-0 flex-1 truncate text-left">{label}</span>
      <span data-slot="rail-count" className="text-xs text-muted-foreground tabular-nums">
        {count}
      </span>
    </button>
  );
}
