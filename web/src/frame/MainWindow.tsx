import { useCallback, useEffect, useMemo, useState } from "react";
import { connectionActions, connectionStore } from "../core/connectionStore";
import { checklist, startRequestStore, startRequests } from "../core/onboarding";
import { useStore } from "../core/store";
import { Dialog, DialogContent, DialogHeader, DialogTitle } from "../ui/dialog";
import { SidebarInset, SidebarProvider } from "../ui/sidebar";
import { AmpView, BrowseView, LibraryView, MellixView } from "../views";
import type { AmpViewReports } from "../views/AmpView";
import { useFavoritesMigration } from "../views/library/useFavoritesMigration";
import { AppSidebar } from "./AppSidebar";
import { AmpHeader, MellixHeader } from "./HeaderBar";
import { ampLabel, type ViewId } from "./navigation";
import { ResizeEdges } from "./ResizeEdges";
import { readSidebarWidth, writeSidebarWidth } from "./sidebarWidth";
import { TopBar } from "./TopBar";
import { useGlobalShortcuts } from "./useGlobalShortcuts";
import { drawsWindowControls } from "./windowControls";

const noReports = { newTone: false, save: false, undo: false, creation: false };

function useSidebarWidth() {
  const [width, setWidth] = useState(readSidebarWidth);
  useEffect(() => writeSidebarWidth(width), [width]);
  return [width, setWidth] as const;
}

/** A `play` start request shows the Durud view and starts a scan; `import` is left for the Library side. */
function usePlayRequest(showAmp: () => void) {
  const { pending } = useStore(startRequestStore);
  useEffect(() => {
    if (pending === "play" && startRequests.consume("play")) {
      showAmp();
      connectionActions.startScan();
    }
  }, [pending, showAmp]);
}

export function MainWindow() {
  const connection = useStore(connectionStore);
  const [view, setView] = useState<ViewId>("library");
  const [width, setWidth] = useSidebarWidth();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [requests, setRequests] = useState({ newToneRequest: 0, saveToneRequest: 0, undoToneRequest: 0 });
  const [reports, setReports] = useState(noReports);

  const showAmp = useCallback(() => setView("amp"), []);
  const openSettings = useCallback(() => setSettingsOpen(true), []);
  useGlobalShortcuts(openSettings);
  usePlayRequest(showAmp);
  useFavoritesMigration();

  useEffect(() => {
    if (connection.phase === "connected") checklist.tick("durud");
  }, [connection.phase]);

  const selectView = (next: ViewId) => {
    // The Durud view's reports hold only while it is current.
    if (next !== "amp") setReports(noReports);
    setView(next);
  };

  const ampReports = useMemo<AmpViewReports>(
    () => ({
      onNewToneAvailabilityChange: (newTone) => setReports((held) => ({ ...held, newTone })),
      onToneActionAvailabilityChange: ({ save, undo }) => setReports((held) => ({ ...held, save, undo })),
      onCreationActiveChange: (creation) => setReports((held) => ({ ...held, creation })),
    }),
    [],
  );

  const raise = (key: keyof typeof requests) => setRequests((held) => ({ ...held, [key]: held[key] + 1 }));
  const showsAmpHeader = view === "amp" && connection.phase === "connected" && connection.isToneLoaded && !reports.creation;

  return (
    <SidebarProvider>
      <TopBar />
      {drawsWindowControls && <ResizeEdges />}
      <AppSidebar
        currentView={view}
        onSelectView={selectView}
        width={width}
        onWidthChange={setWidth}
        accountActions={{ onCheckForUpdates: () => {}, onSendDiagnostics: () => {}, onOpenSettings: openSettings }}
      />
      <SidebarInset className="mt-9 h-[calc(100svh-2.25rem)]">
        {view === "mellix" && <MellixHeader />}
        {showsAmpHeader && (
          <AmpHeader
            ampName={ampLabel(connection)}
            canCreate={reports.newTone}
            canSave={reports.save}
            canUndo={reports.undo}
            onNewTone={() => raise("newToneRequest")}
            onSave={() => raise("saveToneRequest")}
            onUndo={() => raise("undoToneRequest")}
          />
        )}
        <div data-slot="view-area" className={view === "amp" || view === "mellix" ? "flex min-h-0 flex-1 flex-col" : "flex min-h-0 flex-1 flex-col overflow-auto"}>
          {view === "amp" && <AmpView requests={requests} reports={ampReports} />}
          {view === "library" && <LibraryView />}
          {view === "browse" && <BrowseView />}
          {view === "mellix" && <MellixView />}
        </div>
      </SidebarInset>
      <Dialog open={settingsOpen} onOpenChange={setSettingsOpen}>
        <DialogContent aria-describedby={undefined}>
          <DialogHeader>
            <DialogTitle>Settings</DialogTitle>
          </DialogHeader>
        </DialogContent>
      </Dialog>
    </SidebarProvider>
  );
}
