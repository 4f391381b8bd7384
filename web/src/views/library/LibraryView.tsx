// The user's tone library: rails, search and sort, cards or rows, the
// selection's bar and the undo of the last change.
import { useEffect, useMemo, useRef, useState } from "react";
import { toast } from "sonner";
import { libraryApi } from "../../core/api";
import { connectionStore } from "../../core/connectionStore";
import { currentIdentityKey } from "../../core/editorDerived";
import { liveAuthStatus, liveLibraryStatus } from "../../core/liveSnapshot";
import { playTone } from "../../core/playTone";
import { useStore } from "../../core/store";
import { toneEditorStore } from "../../core/toneEditorStore";
import { toneIdentityKey } from "../../core/toneIdentity";
import type { ToneCategory, UserTone } from "../../core/types";
import { openMakerPage } from "../../frame/makerSite";
import { ShareDialog, type ShareRequest } from "../share/ShareDialog";
import { maxShareTones, shareLimitMessage } from "../share/shareRules";
import { CategoryDialog, type CategoryDialogRequest } from "./CategoryDialog";
import { CategoryManager } from "./CategoryManager";
import { EmptyList, NoSavedTones, RecentsGrid } from "./EmptyStates";
import { BulkBar, UndoBar } from "./FloatingBars";
import { createLibraryActions } from "./libraryActions";
import { showLibraryError } from "./libraryErrors";
import { LibraryHeader } from "./LibraryHeader";
import { LibrarySidebar } from "./LibrarySidebar";
import { libraryOverlayFlags } from "./overlayFlags";
import { ToneCard } from "./ToneCard";
import { DeleteTonesDialog, RenameToneDialog } from "./ToneDialogs";
import { ToneDetails } from "./ToneDetails";
import { useSteadyHandlers } from "./toneHandlers";
import { ToneList } from "./ToneList";
import { ToneRow } from "./ToneRow";
import { createUndoController } from "./undoController";
import { useImportAction } from "./useImportAction";
import { useLibraryNotice } from "./libraryNotice";
import { useLibraryPrefs } from "./useLibraryPrefs";
import { useToneSelection } from "./useToneSelection";
import { railCounts, railStands, searchQuery, sortCategories, visibleRecents, visibleTones, type Rail } from "./visibleTones";

const IMPORT_HELP = "/help/import-from-phone";

/** Shows each new lastError once; a view that comes back shows a standing one again. */
function useLastErrorToasts(lastError: string | null | undefined) {
  const seen = useRef<string | null>(null);
  useEffect(() => {
    if (lastError && lastError !== seen.current) showLibraryError(lastError);
    seen.current = lastError ?? null;
  }, [lastError]);
}

export function LibraryView() {
  const status = liveLibraryStatus();
  const auth = liveAuthStatus();
  const connection = useStore(connectionStore);
  const board = useStore(toneEditorStore);
  const prefs = useLibraryPrefs();
  const importAction = useImportAction(auth);
  const [rail, setRail] = useState<Rail>("all");
  const [searchText, setSearchText] = useState("");
  const [dragged, setDragged] = useState<string | null>(null);
  const [renaming, setRenaming] = useState<UserTone | null>(null);
  const [deleting, setDeleting] = useState<string[] | null>(null);
  const [details, setDetails] = useState<UserTone | null>(null);
  const [share, setShare] = useState<ShareRequest | null>(null);
  const [categoryRequest, setCategoryRequest] = useState<CategoryDialogRequest | null>(null);
  const [managerOpen, setManagerOpen] = useState(false);
  useLastErrorToasts(status?.lastError);
  useLibraryNotice(status?.notice);

  const query = searchQuery(searchText);
  const categories = useMemo(() => sortCategories(status?.categories ?? []), [status?.categories]);
  const counts = useMemo(() => status && railCounts(status), [status]);
  const visible = useMemo(() => (status ? visibleTones(status, rail, query, prefs.order) : []), [status, rail, query, prefs.order]);
  const selection = useToneSelection(visible);

  const tonesRef = useRef<readonly UserTone[]>([]);
  tonesRef.current = status?.tones ?? [];
  const undo = useMemo(() => createUndoController(), []);
  const undoState = useStore(undo.store);
  const actions = useMemo(() => createLibraryActions(undo, () => tonesRef.current), [undo]);

  useEffect(() => () => undo.dismiss(), [undo]);
  useEffect(() => libraryOverlayFlags.update({ selectedCount: selection.selected.length }), [selection.selected.length]);
  useEffect(() => libraryOverlayFlags.update({ undoShowing: undoState.current !== null }), [undoState]);
  useEffect(() => () => libraryOverlayFlags.reset(), []);

  const chooseRail = (next: Rail) => {
    setRail(next);
    selection.clear();
  };
  // The current category deleted (from the manager, or a restored backup without it): All Tones shows.
  if (status && !railStands(rail, status.categories)) chooseRail("all");
  const categoryOf = (id: string | null) => (id === null ? undefined : status?.categories.find((category) => category.id === id));
  const boardKey = connection.phase === "connected" ? currentIdentityKey(board) : null;
  const isPlaying = (tone: UserTone) =>
    boardKey !== null && boardKey === toneIdentityKey({ name: tone.name, payload: tone.payload, cloudToneId: tone.cloudId, userToneId: tone.id });

  const play = (tone: UserTone) => playTone({ name: tone.name, payload: tone.payload, userToneId: tone.id, cloudToneId: tone.cloudId });
  const openShare = (tones: UserTone[]) => {
    if (tones.length === 0) return;
    if (tones.length > maxShareTones) return void toast.error(shareLimitMessage);
    const named = tones.length === 1 ? tones[0].name : "";
    setShare({ name: named, tones: tones.map((tone) => ({ name: tone.name, payload: tone.payload })) });
  };
  const moveIntoNewCategory = (ids: string[]) =>
    setCategoryRequest({ onCreated: (category: ToneCategory) => void actions.move(ids, category) });

  const handlers = useSteadyHandlers({
    click: (tone, event) => selection.click(tone.id, event) && play(tone),
    toggle: (tone) => selection.toggle(tone.id),
    play,
    details: setDetails,
    rename: setRenaming,
    duplicate: (tone) => void actions.duplicate(selection.target(tone.id)),
    favorite: (tone) => void actions.setFavorited(selection.target(tone.id), !tone.isFavorited),
    share: (tone) => openShare(selection.toneOrSelection(tone)),
    move: (tone, category) => void actions.move(selection.target(tone.id), category),
    newCategory: (tone) => moveIntoNewCategory(selection.target(tone.id)),
    remove: (tone) => setDeleting(selection.toneOrSelection(tone).map((target) => target.id)),
    dragStart(tone, event) {
      event.dataTransfer.setData("text/plain", tone.id);
      event.dataTransfer.effectAllowed = "move";
      setDragged(tone.id);
    },
    dragEnd: () => setDragged(null),
  });

  const drop = (categoryId: string | null) => {
    const tone = tonesRef.current.find((candidate) => candidate.id === dragged);
    setDragged(null);
    if (!tone || (!selection.selection.ids.has(tone.id) && tone.categoryId === categoryId)) return;
    const category = categoryId === null ? null : categoryOf(categoryId);
    if (category === undefined) return;
    void actions.move(selection.target(tone.id), category);
  };

  const bulkIds = () => {
    const ids = selection.selected.map((tone) => tone.id);
    selection.clear();
    return ids;
  };
  const allFavorited = selection.selected.every((tone) => tone.isFavorited);
  const draggedSelected = dragged !== null && selection.selection.ids.has(dragged);
  const lookOf = (tone: UserTone) => {
    const selected = selection.selection.ids.has(tone.id);
    return { selected, playing: isPlaying(tone), faded: tone.id === dragged || (draggedSelected && selected), category: categoryOf(tone.categoryId) };
  };
  const Item = prefs.layout === "grid" ? ToneCard : ToneRow;
  const scroller = useRef<HTMLDivElement>(null);

  const content = () => {
    if (!status) return <p className="m-auto text-sm text-muted-foreground">Loading library…</p>;
    if (rail === "recents") return <RecentsGrid recents={visibleRecents(status, query)} />;
    if (visible.length === 0) {
      if (status.tones.length === 0 && query === "" && rail === "all")
        return <NoSavedTones importing={importAction.importing} importLabel={importAction.label} onImport={importAction.start} onHelp={() => openMakerPage(IMPORT_HELP)} />;
      return <EmptyList rail={rail} query={query} />;
    }
    return (
      <ToneList
        tones={visible}
        layout={prefs.layout}
        scroller={scroller}
        kept={dragged}
        renderItem={(tone) => <Item tone={tone} look={lookOf(tone)} categories={categories} handlers={handlers} />}
      />
    );
  };

  return (
    <section data-slot="view" data-view="library" className="flex min-h-0 flex-1 flex-col">
      <LibraryHeader
        onRecents={rail === "recents"}
        searchText={searchText}
        onSearch={setSearchText}
        sort={status?.sort ?? "lastUpdated"}
        onSort={(sort) => void libraryApi.setSort(sort).catch(showLibraryError)}
        order={prefs.order}
        onOrder={prefs.chooseOrder}
        layout={prefs.layout}
        onLayout={prefs.chooseLayout}
        importing={importAction.importing}
        importLabel={importAction.label}
        signedIn={importAction.signedIn}
        onImport={importAction.start}
        onImportHelp={() => openMakerPage(IMPORT_HELP)}
      />
      <div className="flex min-h-0 flex-1">
        {counts && (
          <LibrarySidebar
            rail={rail}
            counts={counts}
            categories={categories}
            onSelect={chooseRail}
            onDrop={drop}
            onNewCategory={() => setCategoryRequest({})}
            onManage={() => setManagerOpen(true)}
          />
        )}
        <div ref={scroller} data-slot="library-content" className="flex min-w-0 flex-1 flex-col overflow-y-auto pb-24">
          {content()}
        </div>
      </div>
      {selection.selected.length > 0 && (
        <BulkBar
          count={selection.selected.length}
          allFavorited={allFavorited}
          categories={categories}
          onFavorite={() => void actions.setFavorited(bulkIds(), !allFavorited)}
          onMove={(category) => void actions.move(bulkIds(), category)}
          onNewCategory={() => moveIntoNewCategory(bulkIds())}
          onDuplicate={() => void actions.duplicate(bulkIds())}
          onShare={() => openShare(selection.selected)}
          onDelete={() => setDeleting(selection.selected.map((tone) => tone.id))}
          onDeselect={selection.clear}
        />
      )}
      {undoState.current && <UndoBar key={undoState.current.id} message={undoState.current.message} onUndo={undo.undo} onHold={undo.hold} />}
      <RenameToneDialog tone={renaming} onClose={() => setRenaming(null)} onRename={(tone, name) => void actions.rename(tone, name)} />
      <DeleteTonesDialog
        ids={deleting}
        onClose={() => setDeleting(null)}
        onConfirm={(ids) => {
          setDeleting(null);
          selection.clear();
          void actions.remove(ids);
        }}
      />
      <ToneDetails tone={details} category={categoryOf(details?.categoryId ?? null)} onClose={() => setDetails(null)} />
      <ShareDialog request={share} onClose={() => setShare(null)} />
      <CategoryDialog request={categoryRequest} onClose={() => setCategoryRequest(null)} />
      <CategoryManager
        open={managerOpen}
        onClose={() => setManagerOpen(false)}
        categories={categories}
        countOf={(id) => counts?.byId.get(id) ?? 0}
        onEdit={(category) => setCategoryRequest(category ? { category } : {})}
      />
      {importAction.signIn}
    </section>
  );
}
