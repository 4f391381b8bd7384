import { ArrowUpDownIcon, CloudDownloadIcon, EllipsisIcon, LayoutGridIcon, ListIcon, SearchIcon, UserPlusIcon } from "lucide-react";
import type { LibrarySort } from "../../core/types";
import { Button } from "../../ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuRadioGroup,
  DropdownMenuRadioItem,
  DropdownMenuSeparator,
  DropdownMenuTrigger,
} from "../../ui/dropdown-menu";
import { Spinner } from "../../ui/feedback";
import { Input } from "../../ui/input";
import { WithTooltip } from "../../ui/tooltip";
import type { SortOrder } from "./visibleTones";

export type LibraryLayout = "grid" | "list";

const sortKeys: { key: LibrarySort; label: string }[] = [
  { key: "lastUpdated", label: "Last Updated" },
  { key: "dateAdded", label: "Date Added" },
  { key: "name", label: "Name" },
];

const directionLabels = (sort: LibrarySort): [string, string] => (sort === "name" ? ["A to Z", "Z to A"] : ["Newest First", "Oldest First"]);

interface LibraryHeaderProps {
  onRecents: boolean;
  searchText: string;
  onSearch: (text: string) => void;
  sort: LibrarySort;
  onSort: (sort: LibrarySort) => void;
  order: SortOrder;
  onOrder: (order: SortOrder) => void;
  layout: LibraryLayout;
  onLayout: (layout: LibraryLayout) => void;
  importing: boolean;
  importLabel: string;
  signedIn: boolean;
  onImport: () => void;
  onImportHelp: () => void;
}

export function LibraryHeader(props: LibraryHeaderProps) {
  return (
    <header data-slot="library-header" className="@container flex items-center gap-2 border-b px-4 py-3">
      <h1 className="mr-2 text-xl font-semibold">Library</h1>
      <div className="relative max-w-sm flex-1">
        <SearchIcon className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
        <Input
          type="search"
          aria-label="Search"
          className="pl-8"
          placeholder={props.onRecents ? "Filter recent" : "Search your library"}
          value={props.searchText}
          onChange={(event) => props.onSearch(event.target.value)}
        />
      </div>
      <div className="ml-auto flex items-center gap-2">
        {!props.onRecents && (
          <>
            <SortMenu {...props} />
            <LayoutSwitch layout={props.layout} onLayout={props.onLayout} />
          </>
        )}
        <MoreActions {...props} />
      </div>
    </header>
  );
}

function SortMenu({ sort, onSort, order, onOrder }: Pick<LibraryHeaderProps, "sort" | "onSort" | "order" | "onOrder">) {
  const label = sortKeys.find((entry) => entry.key === sort)?.label ?? "Last Updated";
  const [forward, reverse] = directionLabels(sort);
  return (
    <DropdownMenu>
      <WithTooltip tip={`Sort by ${label}`}>
        <DropdownMenuTrigger asChild>
          <Button variant="outline" data-slot="sort-menu" aria-label={`Sort by ${label}`}>
            <ArrowUpDownIcon />
            <span className="hidden @3xl:inline">{label}</span>
          </Button>
        </DropdownMenuTrigger>
      </WithTooltip>
      <DropdownMenuContent align="end" className="w-48">
        <DropdownMenuLabel>Sort By</DropdownMenuLabel>
        <DropdownMenuRadioGroup value={sort}>
          {sortKeys.map((entry) => (
            <DropdownMenuRadioItem key={entry.key} value={entry.key} onSelect={() => onSort(entry.key)}>
              {entry.label}
            </DropdownMenuRadioItem>
          ))}
        </DropdownMenuRadioGroup>
        <DropdownMenuSeparator />
        <DropdownMenuRadioGroup value={order}>
          <DropdownMenuRadioItem value="forward" onSelect={() => onOrder("forward")}>
            {forward}
          </DropdownMenuRadioItem>
          <DropdownMenuRadioItem value="reverse" onSelect={() => onOrder("reverse")}>
            {reverse}
          </DropdownMenuRadioItem>
        </DropdownMenuRadioGroup>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function LayoutSwitch({ layout, onLayout }: Pick<LibraryHeaderProps, "layout" | "onLayout">) {
  const choice = (value: LibraryLayout, label: string, Icon: typeof ListIcon) => (
    <Button variant={layout === value ? "secondary" : "ghost"} size="icon-sm" aria-label={label} aria-pressed={layout === value} onClick={() => onLayout(value)}>
      <Icon />
    </Button>
  );
  return (
    <div role="group" aria-label="Library view" className="flex items-center rounded-lg border p-0.5">
      {choice("grid", "Grid", LayoutGridIcon)}
      {choice("list", "List", ListIcon)}
    </div>
  );
}

function MoreActions({ importing, importLabel, signedIn, onImport, onImportHelp }: LibraryHeaderProps) {
  return (
    <DropdownMenu>
      <WithTooltip tip="More tone actions">
        <DropdownMenuTrigger asChild>
          <Button variant="outline" size="icon" aria-label="More tone actions">
            {importing ? <Spinner /> : <EllipsisIcon />}
          </Button>
        </DropdownMenuTrigger>
      </WithTooltip>
      <DropdownMenuContent align="end" className="min-w-64">
        <DropdownMenuItem disabled={importing} onSelect={onImport}>
          {signedIn ? <CloudDownloadIcon /> : <UserPlusIcon />}
          {importLabel}
        </DropdownMenuItem>
        <DropdownMenuItem onSelect={onImportHelp}>Learn More About Importing</DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
