import { openUrl } from "../core/shellOperations";

/** The maker's web site, whose help pages open in the system's browser. */
export const MAKER_SITE = "https://brindmoor.com";

export const openMakerPage = (path: string) => void openUrl(MAKER_SITE + path).catch(() => {});
