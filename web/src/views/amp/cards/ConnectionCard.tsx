import type { ConnectionState } from "../../../core/connectionStore";
import { ConnectingCard } from "./ConnectingCard";
import { DisconnectedCard } from "./DisconnectedCard";
import { ScanningCard } from "./ScanningCard";

/** The card for the connection phase, centred, while the board is not shown. */
export function ConnectionCard({ connection }: { connection: ConnectionState }) {
  const { phase } = connection;
  return (
    <div data-slot="connection-area" className="flex flex-1 items-center justify-center p-6">
      {phase === "disconnected" && <DisconnectedCard connection={connection} />}
      {phase === "scanning" && <ScanningCard connection={connection} />}
      {(phase === "waitingForAmp" || phase === "connecting" || phase === "connected") && <ConnectingCard connection={connection} />}
    </div>
  );
}
