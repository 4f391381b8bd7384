// Links of the form brindmoor://tone/<id> add a shared collection's tones to the library.
import { toast } from "sonner";
import { fetchSharedTone, libraryApi } from "../core/api";
import { onLinksOpened, startLinks } from "../core/shellOperations";
import type { SharedCollection } from "../core/types";
import { cleanShareName } from "./shareName";

const LINK_PATTERN = /^brindmoor:\/\/tone\/([0-9A-Za-z]+)\/?$/;
const OPEN_FAILED = "Could not open the shared tone.";

/** The share id of a link, or null when the link is not a shared-tone link. */
export function shareIdOf(link: string): string | null {
  return LINK_PATTERN.exec(link)?.[1] ?? null;
}

const toneCount = (count: number) => (count === 1 ? "1 tone" : `${count} tones`);

export function addedMessage(name: string, count: number): string {
  if (name === "") return `Added ${toneCount(count)}`;
  return count > 1 ? `Added ${toneCount(count)} from “${name}”` : `Added “${name}” to your library`;
}

/** Tones of one share saved so far, kept for a retry of the same collection. */
interface SavedSoFar {
  tones: string;
  ids: string[];
}

/** Handles the links the program was started with and every later one, for as long as the page lives. */
export function installSharedToneLinks(): void {
  const seen = new Set<string>();
  const savedSoFar = new Map<string, SavedSoFar>();

  async function saveTones(id: string, collection: SharedCollection): Promise<string[]> {
    const tones = JSON.stringify(collection.tones);
    const earlier = savedSoFar.get(id);
    const ids = earlier?.tones === tones ? [...earlier.ids] : [];
    savedSoFar.set(id, { tones, ids });
    for (const tone of collection.tones.slice(ids.length)) {
      const saved = await libraryApi.saveTone(tone.name, tone.payload, tone.payload.meta.id);
      ids.push(saved.id);
    }
    savedSoFar.delete(id);
    return ids;
  }

  async function fileInCategory(name: string, ids: string[]) {
    if (ids.length <= 1 || name === "") return;
    try {
      const category = await libraryApi.createCategory(name, "folder.fill", "gray");
      await libraryApi.assignCategory(ids, category.id);
    } catch {
      // The tones stay saved without a category.
    }
  }

  async function handle(id: string) {
    if (seen.has(id)) return;
    seen.add(id);
    try {
      const collection = await fetchSharedTone(id);
      const ids = await saveTones(id, collection);
      const name = cleanShareName(collection.name);
      await fileInCategory(name, ids);
      toast.success(addedMessage(name, ids.length));
    } catch (failure) {
      seen.delete(id);
      toast.error(typeof failure === "string" ? failure : OPEN_FAILED);
    }
  }

  const handleAll = (links: string[] | null) => {
    for (const link of links ?? []) {
      const id = shareIdOf(link);
      if (id !== null) void handle(id);
    }
  };

  // Listening first: the shell holds links until the page reads them and sends later ones as events.
  void onLinksOpened(handleAll);
  startLinks().then(handleAll, () => {});
}
