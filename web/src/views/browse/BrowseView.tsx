// ToneHarbor's catalogue, searched page by page; pages fill the visible grid.
import { SearchIcon } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { connectionStore } from "../../core/connectionStore";
import { liveAuthStatus, liveLibraryStatus } from "../../core/liveSnapshot";
import { browseFocusStore, browseFocus, checklist } from "../../core/onboarding";
import { useStore } from "../../core/store";
import { toneEditorStore } from "../../core/toneEditorStore";
import type { ToneCategory, ToneHarborEntry, UserTone } from "../../core/types";
import { Button } from "../../ui/button";
import { Card } from "../../ui/card";
import { Skeleton, Spinner } from "../../ui/feedback";
import { Input } from "../../ui/input";
import { CategoryDialog, type CategoryDialogRequest } from "../library/CategoryDialog";
import { sortCategories } from "../library/visibleTones";
import { SignInDialog } from "../settings/SignInDialog";
import { ShareDialog, type ShareRequest } from "../share/ShareDialog";
import { BrowseDetails } from "./BrowseDetails";
import { browseMemory, type BrowseQuery } from "./browseMemory";
import { CloudCard, type CloudCardActions } from "./CloudCard";
import { favoriteEntry, playEntry, saveToCategory, shareableEntry } from "./cloudActions";
import { CARD_MIN_WIDTH, DEFAULT_PAGE_SIZE, GRID_GAP } from "./gridSize";
import { Pager } from "./Pager";
import { useBrowsePages } from "./useBrowsePages";
import { useResultsSize } from "./useResultsSize";

const DEBOUNCE_MS = 400;
const gridColumns = { gridTemplateColumns: `repeat(auto-fill, minmax(min(${CARD_MIN_WIDTH}px, calc(100% / 3 - 32px)), 1fr))`, gap: GRID_GAP };
const suggestions = [
  { value: "Pink Floyd", label: "Pink Floyd" },
  { value: "Clean", label: "Clean" },
  { value: "Blues", label: "Blues" },
  { value: '"Comfortably Numb"', label: "Exact match" },
];

/** The search text and query, written back to `browseMemory` on every change. */
function useRememberedQuery() {
  const [searchText, setSearchText] = useState(browseMemory.searchText);
  const [query, setQuery] = useState<BrowseQuery>(browseMemory.query);
  useEffect(() => {
    browseMemory.searchText = searchText;
    browseMemory.query = query;
  }, [searchText, query]);
  return { searchText, setSearchText, query, setQuery };
}

export function BrowseView() {
  const auth = liveAuthStatus();
  const status = liveLibraryStatus();
  const connection = useStore(connectionStore);
  const board = useStore(toneEditorStore);
  const { searchText, setSearchText, query, setQuery } = useRememberedQuery();
  const [signInOpen, setSignInOpen] = useState(false);
  const [details, setDetails] = useState<ToneHarborEntry | null>(null);
  const [share, setShare] = useState<ShareRequest | null>(null);
  const [categoryRequest, setCategoryRequest] = useState<CategoryDialogRequest | null>(null);
  const debounce = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const searchField = useRef<HTMLInputElement>(null);
  const results = useRef<HTMLDivElement>(null);
  useEffect(() => () => clearTimeout(debounce.current), []);

  const account = auth?.accountEmail ?? "anon";
  const signedIn = auth?.isSignedIn ?? false;
  const pages = useBrowsePages(account, query);
  const categories = useMemo(() => sortCategories(status?.categories ?? []), [status]);
  const libraryByCloudId = useMemo(() => {
    const byId = new Map<string, UserTone>();
    for (const tone of status?.tones ?? []) if (tone.cloudId) byId.set(tone.cloudId, tone);
    return byId;
  }, [status]);
  const playingCloudId = connection.phase === "connected" && board.slots.length > 0 ? board.currentCloudToneId : null;

  useResultsSize(results, (pageSize) => setQuery((held) => (held.pageSize === pageSize ? held : { ...held, pageSize, page: 1 })));

  const { requested } = useStore(browseFocusStore);
  useEffect(() => {
    if (requested && browseFocus.consume()) searchField.current?.focus();
  }, [requested]);

  const applyKeyword = (keyword: string) => setQuery((held) => ({ ...held, keyword, page: 1 }));
  const typed = (text: string) => {
    setSearchText(text);
    clearTimeout(debounce.current);
    const keyword = text.trim();
    if (keyword === "") return applyKeyword("");
    checklist.tick("browse");
    debounce.current = setTimeout(() => applyKeyword(keyword), DEBOUNCE_MS);
  };
  const submitted = () => {
    clearTimeout(debounce.current);
    applyKeyword(searchText.trim());
  };
  const turnPage = (page: number) => {
    clearTimeout(debounce.current);
    setQuery((held) => ({ ...held, page }));
  };

  const actionsFor = (entry: ToneHarborEntry): CloudCardActions => {
    const saved = libraryByCloudId.get(entry.id);
    return {
      play: () => playEntry(entry),
      details: () => setDetails(entry),
      favorite: () => favoriteEntry(entry, saved),
      share: async () => {
        const request = await shareableEntry(entry);
        if (request) setShare(request);
      },
      saveTo: (category) => saveToCategory(entry, saved, category, categories),
      newCategory: () =>
        setCategoryRequest({
          onCreated: (category: ToneCategory) => void saveToCategory(entry, libraryByCloudId.get(entry.id), category, categories),
        }),
    };
  };

  const tones = pages.page?.tones ?? [];
  const placeholderCount = query.pageSize > 0 ? query.pageSize : DEFAULT_PAGE_SIZE;
  const showsSignIn = auth !== undefined && !auth.isRestoring && !auth.isSignedIn;

  const resultsContent = () => {
    if (pages.error)
      return (
        <div data-slot="browse-error" className="flex flex-col items-center gap-2 p-10 text-center">
          <p className="font-semibold">Failed to Load</p>
          <p className="text-sm text-muted-foreground">{pages.error}</p>
          {/* The cache's own retries can take seconds: the button shows they run. */}
          <Button variant="outline" disabled={pages.fetching} aria-busy={pages.fetching} onClick={pages.retry}>
            {pages.fetching && <Spinner />}
            Retry
          </Button>
        </div>
      );
    if (!pages.page || (pages.fetching && tones.length === 0))
      return (
        <div style={gridColumns} className="grid">
          {Array.from({ length: placeholderCount }, (_, index) => (
            <Skeleton key={index} data-slot="cloud-placeholder" className="aspect-[16/13] w-full" />
          ))}
        </div>
      );
    if (tones.length === 0)
      return (
        <div data-slot="browse-empty" className="flex flex-col items-center gap-2 p-10 text-center">
          <p className="font-semibold">No tones found</p>
          {query.keyword && <p className="text-sm text-muted-foreground">{`Nothing matches “${query.keyword}”.`}</p>}
        </div>
      );
    return (
      <>
        <div style={gridColumns} className="grid">
          {tones.map((entry) => (
            <CloudCard key={entry.id} entry={entry} saved={libraryByCloudId.get(entry.id)} playing={entry.id === playingCloudId} categories={categories} actions={actionsFor(entry)} />
          ))}
        </div>
        <Pager page={query.page} hasMore={pages.page.hasMore} fetching={pages.fetching} onPage={turnPage} />
      </>
    );
  };

  return (
    <section data-slot="view" data-view="browse" className="flex min-h-0 flex-1 flex-col">
      <header className="@container flex items-center gap-3 border-b px-4 py-3">
        <h1 className="text-xl font-semibold">Browse</h1>
        <form
          role="search"
          className="relative max-w-md flex-1"
          onSubmit={(event) => {
            event.preventDefault();
            submitted();
          }}
        >
          <SearchIcon className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground" />
          <Input ref={searchField} type="search" aria-label="Search ToneHarbor" list="browse-suggestions" className="pr-8 pl-8" placeholder="Search 20,000+ tones..." value={searchText} onChange={(event) => typed(event.target.value)} />
          <datalist id="browse-suggestions">
            {suggestions.map((suggestion) => (
              <option key={suggestion.value} value={suggestion.value} label={suggestion.label} />
            ))}
          </datalist>
          {pages.fetching && tones.length > 0 && <Spinner className="absolute top-1/2 right-2.5 -translate-y-1/2" />}
        </form>
        {signedIn && <span className="ml-auto hidden text-sm text-muted-foreground @3xl:inline">{`Signed in as ${auth?.fullName || auth?.accountEmail || ""}`}</span>}
      </header>
      <div ref={results} data-slot="browse-results" className="min-h-0 flex-1 overflow-y-auto p-4 pb-24">
        {showsSignIn && (
          <Card data-slot="sign-in-card" className="mb-4 flex flex-row items-center gap-4 p-4">
            <div className="flex-1">
              <p className="font-semibold">Parrow Gate Account</p>
              <p className="text-sm text-muted-foreground">Sign in to favorite and sync tones from ToneHarbor.</p>
            </div>
            <Button onClick={() => setSignInOpen(true)}>Sign In</Button>
          </Card>
        )}
        {resultsContent()}
      </div>
      <BrowseDetails
        entry={details}
        signedIn={signedIn}
        onClose={() => setDetails(null)}
        onSignIn={() => setSignInOpen(true)}
        onLiked={(id, userLiked, numLikes) => pages.updateEntry(id, { userLiked, numLikes })}
      />
      <ShareDialog request={share} onClose={() => setShare(null)} />
      <CategoryDialog request={categoryRequest} onClose={() => setCategoryRequest(null)} />
      <SignInDialog open={signInOpen} onClose={() => setSignInOpen(false)} />
    </section>
  );
}
