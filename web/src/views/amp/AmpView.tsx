import { useEffect, useState } from "react";
import { connectionStore } from "../../core/connectionStore";
import { useStore } from "../../core/store";
import { Board } from "./board/Board";
import { ConnectionCard } from "./cards/ConnectionCard";
import { reportNothing, type AmpViewReports, type AmpViewRequests } from "./requests";

const BOARD_DELAY_MS = 600;

/** True once ready has held for the delay; at once when ready from the start; false as soon as ready ends. */
function useSettled(ready: boolean): boolean {
  const [settled, setSettled] = useState(ready);
  useEffect(() => {
    if (!ready) {
      setSettled(false);
      return;
    }
    const timer = setTimeout(() => setSettled(true), BOARD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [ready]);
  return ready && settled;
}

/** The Durud view: the connection cards until the amp's tone is in, then the board. */
export function AmpView({ requests, reports }: { requests: AmpViewRequests; reports: AmpViewReports }) {
  const connection = useStore(connectionStore);
  const boardShown = useSettled(connection.phase === "connected" && connection.isToneLoaded);

  useEffect(() => () => reportNothing(reports), [reports]);

  return (
    <div data-slot="view" data-view="amp" className="flex min-h-0 flex-1 flex-col">
      {boardShown ? <Board requests={requests} reports={reports} /> : <ConnectionCard connection={connection} />}
    </div>
  );
}
