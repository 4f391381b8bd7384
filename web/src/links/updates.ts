// The self-update: a silent check at start, the Account menu's check, and the prompt.
import { toast } from "sonner";
import { restartProgram, updater } from "../core/shellOperations";

interface Update {
  version: string;
  notes?: string | null;
}

const readUpdate = (answer: unknown): Update | null =>
  typeof answer === "object" && answer !== null && typeof (answer as Update).version === "string" ? (answer as Update) : null;

async function installAndRestart() {
  const id = toast.loading("Downloading update…");
  try {
    await updater.downloadAndInstall();
    await restartProgram();
    toast.success("Update installed, restarting…", { id });
  } catch {
    toast.error("Could not install the update.", { id });
  }
}

/** Every update found gets a prompt of its own that stays until it is answered. */
export function showUpdatePrompt(update: Update) {
  toast(`Brindmoor ${update.version} is available`, {
    description: update.notes ?? undefined,
    duration: Infinity,
    action: { label: "Install & Restart", onClick: () => void installAndRestart() },
  });
}

async function checkForUpdate(): Promise<Update | null> {
  try {
    return readUpdate(await updater.check());
  } catch (error) {
    console.warn("Update check failed:", error);
    throw error;
  }
}

/** At start: only a found update shows anything. */
export function startupUpdateCheck() {
  checkForUpdate().then(
    (update) => update && showUpdatePrompt(update),
    () => {},
  );
}

/** From the Account menu: says when there is nothing new or the check failed. */
export function manualUpdateCheck() {
  checkForUpdate().then(
    (update) => (update ? showUpdatePrompt(update) : toast.success("You're up to date.")),
    () => toast.error("Could not check for updates."),
  );
}
