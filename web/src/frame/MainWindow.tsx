import { useCallback, useEffect, useMemo, useState } from "react";
import { connectionActions, connectionStore } from "../core/connectionStore";
import { checklist, startRequestStore, startRequests } from "../core/onboarding";
import { useStore } from "../core/store";
import { manualUpdateCheck } from "../links/updates";
import { useStartupServices } from "../links/useStartupServices";
import { SidebarInset, SidebarProvider } from "../ui/sidebar";
import { AmpView, BrowseView, LibraryView, MellixView } from "../views";
import { sendDiagnostics } from "../views/settings/diagnostics";
import { SettingsDialog } from "../views/settings/SettingsDialog";
import type { AmpViewReports } from "../views/amp/requests";
import { NowPlayingBar } from "../views/amp/shelf/NowPlayingBar";
import { AmpHeader } from "../views/amp/tones/AmpHeader";
import { ConnectPromptBar } from "../views/amp/tones/ConnectPromptBar";
import { WelcomeDialog } from "../views/welcome/WelcomeDialog";
import { useLibraryOverlay } from "../views/library/overlayFlags";
import { useFavoritesMigration } from "../views/library/useFavoritesMigration";
import { AppSidebar } from "./AppSidebar";
import { MellixHeader } from "./HeaderBar";
import type { ViewId } from "./navigation";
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

/**
 * A `play` start request shows the Durud view and starts a scan, unless an amp
 * is already linking or linked: a scan then would drop the tone on the board.
 * `import` shows the Library and stays pending for the Library side to run.
 */
function useStartRequests(showView: (view: ViewId) => void) {
  const { pending } = useStore(startRequestStore);
  useEffect(() => {
    if (pending === "import") {
      showView("library");
    } else if (pending === "play" && startRequests.consume("play")) {
      showView("amp");
      const { phase } = connectionStore.get();
      if (phase !== "connecting" && phase !== "connected") connectionActions.startScan();
    }
  }, [pending, showView]);
}

export function MainWindow() {
  const connection = useStore(connectionStore);
  const [view, setView] = useState<ViewId>("library");
  const [width, setWidth] = useSidebarWidth();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [requests, setRequests] = useState({ newToneRequest: 0, saveToneRequest: 0, undoToneRequest: 0 });
  const [reports, setReports] = useState(noReports);

  const selectView = useCallback((next: ViewId) => {
    // The Durud view's reports hold only while it is current.
    if (next !== "amp") setReports(noReports);
    // An import still waiting for the account is left behind with the Library, not run on a later visit.
    if (next !== "library") startRequests.consume("import");
    setView(next);
  }, []);
  const showAmp = useCallback(() => selectView("amp"), [selectView]);
  const openSettings = useCallback(() => setSettingsOpen(true), []);
  useGlobalShortcuts(openSettings);
  useStartupServices();
  useStartRequests(selectView);
  useFavoritesMigration();
  // The library's selection and undo bars take the now-playing bar's place.
  const libraryOverlay = useLibraryOverlay();
  const libraryOverlayShown = libraryOverlay.selectedCount > 0 || libraryOverlay.undoShowing;

  useEffect(() => {
    if (connection.phase === "connected") checklist.tick("durud");
  }, [connection.phase]);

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
        accountActions={{ onCheckForUpdates: manualUpdateCheck, onSendDiagnostics: sendDiagnostics, onOpenSettings: openSettings }}
      />
      <SidebarInset className="mt-9 h-[calc(100svh-2.25rem)]">
        {view === "mellix" && <MellixHeader />}
        {showsAmpHeader && (
          <AmpHeader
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
        {(view === "browse" || (view === "library" && !libraryOverlayShown)) && <NowPlayingBar onOpenAmp={showAmp} />}
        <ConnectPromptBar onOpenAmp={showAmp} />
      </SidebarInset>
      <WelcomeDialog />
      <SettingsDialog open={settingsOpen} onOpenChange={setSettingsOpen} />
    </SidebarProvider>
  );
}
