// The page's one layer over the core: every command and event by name lives
// here; views and stores call these objects only.
import { invoke } from "../bridge";
import { subscribeEvents } from "./subscriptions";
import type {
  AmpEventHandlers,
  AuthStatus,
  DurudTonePayload,
  LibrarySort,
  LibraryStatus,
  ReportedEvent,
  SharedCollection,
  SharedTone,
  ToneAssistantState,
  ToneCategory,
  ToneHarborEntry,
  ToneRefDto,
  UserTone,
} from "./types";

/** Calls a command whose answer and failure nobody waits for. */
function fireAndForget(cmd: string, args: Record<string, unknown> = {}): void {
  invoke(cmd, args).catch(() => {});
}

const onEvent =
  <T>(event: string) =>
  (handler: (payload: T) => void) =>
    subscribeEvents([[event, handler]]);

export interface BrowsePage {
  tones: ToneHarborEntry[];
  hasMore: boolean;
}

export const libraryApi = {
  getStatus: () => invoke<LibraryStatus>("library_status"),
  saveTone: (name: string, payload: DurudTonePayload, sourceMetaId: string) =>
    invoke<UserTone>("library_save_tone", { name, payload, sourceMetaId }),
  updateTone: (id: string, name: string, payload: DurudTonePayload) =>
    invoke<UserTone | null>("library_update_tone", { id, name, payload }),
  saveCloudTone: (
    name: string,
    payload: DurudTonePayload,
    cloudId: string,
    cloudCategoryName: string | null,
    isFavorited: boolean,
    cloudUpdatedAt: number | null = null,
  ) =>
    invoke<UserTone>("library_save_cloud_tone", {
      name,
      payload,
      cloudId,
      cloudUpdatedAt,
      cloudCategoryName,
      isFavorited,
    }),
  backUpNow: () => invoke<unknown>("library_back_up_now"),
  backupsInfo: () => invoke<unknown>("library_backups_info"),
  pickBackup: () => invoke<unknown>("library_pick_backup"),
  restoreBackup: (path: string) => invoke<unknown>("library_restore_backup", { path }),
  debugDeleteAllBackups: () => invoke<null>("debug_delete_all_backups"),
  renameTone: (id: string, name: string) => invoke<null>("library_rename_tone", { id, name }),
  deleteTones: (ids: string[]) => invoke<null>("library_delete_tones", { ids }),
  duplicateTones: (ids: string[]) => invoke<UserTone[]>("library_duplicate_tones", { ids }),
  setFavorited: (ids: string[], favorited: boolean) => invoke<null>("library_set_favorited", { ids, favorited }),
  assignCategory: (ids: string[], categoryId: string | null) =>
    invoke<null>("library_assign_category", { ids, categoryId }),
  setSort: (sort: LibrarySort) => invoke<null>("library_set_sort", { sort }),
  tonesMatching: (filter: unknown) => invoke<UserTone[]>("library_tones_matching", { filter }),
  createCategory: (name: string, iconName: string, colorKey: string) =>
    invoke<ToneCategory>("library_create_category", { name, iconName, colorKey }),
  updateCategory: (id: string, name: string, iconName: string, colorKey: string) =>
    invoke<null>("library_update_category", { id, name, iconName, colorKey }),
  deleteCategory: (id: string) => invoke<null>("library_delete_category", { id }),
  seedDefaultCategories: () => invoke<null>("library_seed_default_categories"),
  backfillCategories: (cloudCategoryNamesByToneId: Record<string, string>) =>
    invoke<number>("library_backfill_categories", { cloudCategoryNamesByToneId }),
  addRecent: (tone: ToneRefDto) =>
    invoke<null>("library_add_recent", {
      tone: {
        name: tone.name,
        payload: tone.payload,
        userToneId: tone.userToneId ?? null,
        cloudToneId: tone.cloudToneId ?? null,
      },
    }),
  importFromToneVault: () => invoke<unknown>("library_import_from_tonevault"),
  migrateToneHarborFavorites: () => invoke<null>("library_migrate_toneharbor_favorites"),
  onStatus: onEvent<LibraryStatus>("library:status"),
};

export const accountApi = {
  getAuth: () => invoke<AuthStatus>("pg_status"),
  logIn: (email: string, password: string) => invoke<boolean>("pg_log_in", { email, password }),
  logOut: () => invoke<null>("pg_log_out"),
  browseTones: (page: number | null, keyword: string | null, pageSize: number | null) =>
    invoke<BrowsePage>("browse_tones", { page, keyword, pageSize }),
  browseScope: (
    scope: string,
    collectionId: string | null,
    page: number | null,
    keyword: string | null,
    pageSize: number | null,
  ) => invoke<BrowsePage>("browse_scope", { scope, collectionId, page, keyword, pageSize }),
  toneDetail: (id: string) => invoke<ToneHarborEntry>("tone_detail", { id }),
  tonePayload: (id: string) => invoke<DurudTonePayload | null>("tone_payload", { id }),
  likeTone: (id: string) => invoke<{ success: boolean; numLikes: number }>("like_tone", { id }),
  unlikeTone: (id: string) => invoke<{ success: boolean; numLikes: number }>("unlike_tone", { id }),
  onAuth: onEvent<AuthStatus>("pg:auth"),
};

/** The web view's preferred language tag. */
function preferredLocale(): string {
  return navigator.language || "en-US";
}

export const mellixApi = {
  getState: () => invoke<ToneAssistantState>("mellix_state"),
  onState: onEvent<ToneAssistantState>("mellix:state"),
  submit: (prompt: string, ampPayload: DurudTonePayload | null, deviceName: string | null) =>
    invoke<null>("mellix_submit", { prompt, ampPayload, deviceName, locale: preferredLocale() }),
  flush: () => invoke<null>("mellix_flush"),
  newChat: () => invoke<null>("mellix_new_chat"),
  open: (id: number) => invoke<null>("mellix_open_conversation", { id }),
  list: () =>
    invoke<{ id: number; title: string; createdAt: string; updatedAt: string }[]>("mellix_list_conversations"),
  rename: (id: number, title: string) => invoke<null>("mellix_rename_conversation", { id, title }),
  duplicate: (id: number, title: string) => invoke<null>("mellix_duplicate_conversation", { id, title }),
  remove: (id: number) => invoke<null>("mellix_delete_conversation", { id }),
};

const ampEvents: [event: string, key: keyof AmpEventHandlers][] = [
  ["durud:device-discovered", "onDeviceDiscovered"],
  ["durud:connection-phase", "onConnectionPhase"],
  ["durud:amp-contact", "onAmpContact"],
  ["durud:firmware-version", "onFirmwareVersion"],
  ["durud:tone-reported", "onToneReported"],
  ["durud:connection-error", "onConnectionError"],
  ["durud:tone-transfer", "onToneTransfer"],
  ["durud:bluetooth-issue", "onBluetoothIssue"],
  ["durud:amp-name", "onAmpName"],
  ["durud:shown-tone", "onShownTone"],
];

type Deliver = (payload: never) => void;

function ampDeliveries(handlers: AmpEventHandlers): Map<string, Deliver> {
  const deliveries = new Map<string, Deliver>();
  for (const [event, key] of ampEvents) {
    const handler = handlers[key] as Deliver | undefined;
    if (!handler) continue;
    // The amp-contact callback takes no argument, whatever the payload.
    deliveries.set(event, key === "onAmpContact" ? () => (handler as () => void)() : handler);
  }
  return deliveries;
}

export const ampApi = {
  sendParameter: (dspId: string, index: number, value: number) =>
    fireAndForget("durud_send_parameter", { dspId, index, value }),
  toggleEffect: (dspId: string, active: boolean) => fireAndForget("durud_toggle_effect", { dspId, active }),
  swapEffect: (oldDspId: string, newDspId: string, params: number[]) =>
    fireAndForget("durud_swap_effect", { oldDspId, newDspId, params }),
  sendTone: (payload: DurudTonePayload, name: string) => invoke<null>("durud_send_tone", { payload, name }),
  startScan: () => fireAndForget("durud_start_scan"),
  stopScan: () => fireAndForget("durud_stop_scan"),
  connect: (deviceId: string) => fireAndForget("durud_connect", { deviceId }),
  disconnect: () => fireAndForget("durud_disconnect"),
  forget: () => fireAndForget("durud_forget"),
  requestFirmwareVersion: () => fireAndForget("durud_request_firmware_version"),
  subscribe(handlers: AmpEventHandlers) {
    const deliveries = ampDeliveries(handlers);
    // A state report hands its events over in order, as if they had come one by one.
    const catchUp = (report: ReportedEvent[]) => {
      report.forEach(({ event, payload }) => deliveries.get(event)?.(payload as never));
      handlers.onStateReport?.(report);
    };
    return subscribeEvents([...deliveries, ["durud:state-report", catchUp]]);
  },
};

export const shareTone = (id: string, name: string, tones: SharedTone[]) =>
  invoke<string>("share_tone", { id, name, tones });

export const fetchSharedTone = (id: string) => invoke<SharedCollection>("fetch_shared_tone", { id });

/** The raw upload; views use `uploadDiagnostics`, which names the connected amp. */
export const diagnosticsApi = {
  upload: (firmwareVersion: string | null, ampModel: string | null) =>
    invoke<string>("upload_diagnostics", { firmwareVersion, ampModel }),
};

const UI_LOG_TAG = "tone";

/** Logs to the console and to the core's diagnostic log; never fails. */
export function uiLog(message: string): void {
  console.debug(`[ui:${UI_LOG_TAG}] ${message}`);
  fireAndForget("ui_log", { tag: UI_LOG_TAG, message });
}
