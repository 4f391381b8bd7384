import { CompassIcon, GuitarIcon, LibraryIcon, SparklesIcon, type LucideIcon } from "lucide-react";
import { ampDisplayName, type ConnectionState } from "../core/connectionStore";

export type ViewId = "amp" | "library" | "browse" | "mellix";

export const views: readonly { id: ViewId; label: string; icon: LucideIcon }[] = [
  { id: "amp", label: "Durud", icon: GuitarIcon },
  { id: "library", label: "Library", icon: LibraryIcon },
  { id: "browse", label: "Browse", icon: CompassIcon },
  { id: "mellix", label: "Mellix", icon: SparklesIcon },
];

/** The amp item's label: the connected amp's name, else "Durud". */
export function ampLabel(connection: ConnectionState): string {
  if (connection.phase !== "connected") return "Durud";
  return ampDisplayName(connection) ?? "Durud";
}
