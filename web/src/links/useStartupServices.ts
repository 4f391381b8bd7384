import { useEffect } from "react";
import { installSharedToneLinks } from "./sharedToneLinks";
import { startupUpdateCheck } from "./updates";

let started = false;

/** The page's start, once however often the window mounts: a silent update check and the shared-tone link handler. */
export function useStartupServices() {
  useEffect(() => {
    if (started) return;
    started = true;
    startupUpdateCheck();
    installSharedToneLinks();
  }, []);
}
