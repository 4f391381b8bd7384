// The records the core and the page exchange, as the core writes them.

export interface ToneParam {
  index: number;
  value: number | null;
}

export interface Effect {
  active: boolean;
  dspId: string;
  params: ToneParam[];
}

export interface Meta {
  name: string;
  icon: string;
  description: string;
  version: string;
  id: string;
}

export interface DurudTonePayload {
  bpm: number | null;
  loudness: number | null;
  extraGain: number | null;
  sigpath: Effect[];
  meta: Meta;
}

export interface ToneRefDto {
  name: string;
  payload: DurudTonePayload;
  userToneId?: string | null;
  cloudToneId?: string | null;
}

export type AmpCategory = "clean" | "crunch" | "highGain" | "acoustic" | "bass";

export interface UserTone {
  id: string;
  name: string;
  createdAt: number;
  updatedAt: number;
  payload: DurudTonePayload;
  ampCategory: AmpCategory;
  isFavorited: boolean;
  sourceMetaId: string;
  cloudId: string | null;
  cloudUpdatedAt: number | null;
  categoryId: string | null;
}

export interface ToneCategory {
  id: string;
  name: string;
  iconName: string;
  colorKey: string;
}

export type LibrarySort = "lastUpdated" | "dateAdded" | "name";

export interface LibraryStatus {
  tones: UserTone[];
  categories: ToneCategory[];
  recents: ToneRefDto[];
  sort: LibrarySort;
  lastError: string | null;
  /** What opening the library found that the user must know (a file moved aside or left unread); kept all run. */
  notice: string | null;
}

export interface AuthStatus {
  phase: "restoring" | "signedOut" | "signingIn" | "signedIn";
  isSignedIn: boolean;
  isRestoring: boolean;
  isSigningIn: boolean;
  accountEmail: string | null;
  fullName: string | null;
  rememberedEmail: string | null;
  error: string | null;
}

export interface ToneAssistantState {
  messages: unknown[];
  isGenerating: boolean;
  welcomeMessage: string | null;
  serverConversationId: number | null;
}

export interface ToneHarborEntry {
  id: string;
  name: string;
  category: string;
  description: string | null;
  creatorName: string | null;
  creatorThumbUrl?: string | null;
  imageUrl: string | null;
  numLikes: number;
  numDownloads: number;
  userLiked: boolean;
  activeEffects: string[];
}

export type ConnectionPhase = "disconnected" | "scanning" | "waitingForAmp" | "connecting" | "connected";

export interface DiscoveredAmp {
  id: string;
  displayName: string;
  rssi: number;
}

export interface ToneTransfer {
  state: string;
  toneId: string | null;
  isUnlandedSend: boolean;
}

export type BluetoothIssue = "poweredOff" | "unauthorized" | null;

export interface AmpEventHandlers {
  onDeviceDiscovered?: (amp: DiscoveredAmp) => void;
  onConnectionPhase?: (phase: ConnectionPhase) => void;
  onAmpContact?: () => void;
  onFirmwareVersion?: (version: string) => void;
  onToneReported?: (payload: DurudTonePayload) => void;
  onConnectionError?: (message: string) => void;
  onToneTransfer?: (transfer: ToneTransfer) => void;
  onBluetoothIssue?: (issue: BluetoothIssue) => void;
  /** Only in a state report: the name the chosen amp was found by. */
  onAmpName?: (name: string) => void;
  /** Only in a state report: the tone on show where it is not the amp's reported tone. */
  onShownTone?: (payload: DurudTonePayload) => void;
  /** A state report as a whole, after its events have reached the other callbacks. */
  onStateReport?: (report: ReportedEvent[]) => void;
}

/** One event of a state report, which catches a new page up with the amp session. */
export interface ReportedEvent {
  event: string;
  payload: unknown;
}

export interface SharedTone {
  name: string;
  payload: DurudTonePayload;
}

export interface SharedCollection {
  name: string;
  tones: SharedTone[];
}
