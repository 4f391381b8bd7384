import { fileURLToPath } from "node:url";

const repository = fileURLToPath(new URL("../../", import.meta.url));

/** The page built by the program's build, when the tests are given it; unset, they build their own. */
export const prebuiltDir = process.env.BRINDMOOR_PAGE_DIST;
/** The page the browser tests load. */
export const distDir = prebuiltDir ?? `${repository}build/e2e/dist`;
/** Where the frame's screenshots go, to be looked at. */
export const screenshotDir = `${repository}build/screenshots`;
