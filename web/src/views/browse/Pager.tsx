import { ChevronLeftIcon, ChevronRightIcon, ChevronsLeftIcon } from "lucide-react";
import { Button } from "../../ui/button";

interface PagerProps {
  page: number;
  hasMore: boolean;
  fetching: boolean;
  onPage: (page: number) => void;
}

export function Pager({ page, hasMore, fetching, onPage }: PagerProps) {
  const atStart = page <= 1 || fetching;
  return (
    <nav data-slot="pager" aria-label="Pages" className="flex items-center justify-center gap-2 py-4">
      <Button variant="outline" size="icon-sm" aria-label="First page" disabled={atStart} onClick={() => onPage(1)}>
        <ChevronsLeftIcon />
      </Button>
      <Button variant="outline" size="icon-sm" aria-label="Previous page" disabled={atStart} onClick={() => onPage(page - 1)}>
        <ChevronLeftIcon />
      </Button>
      <span data-slot="page-number" className="px-2 text-sm tabular-nums">{`Page ${page}`}</span>
      <Button variant="outline" size="icon-sm" aria-label="Next page" disabled={!hasMore || fetching} onClick={() => onPage(page + 1)}>
        <ChevronRightIcon />
      </Button>
    </nav>
  );
}
