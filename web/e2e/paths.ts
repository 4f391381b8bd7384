import { fileURLToPath } from "node:url";

const repository = fileURLToPath(new URL("../../", import.meta.url));

/** Where the page is built for the browser tests. */
export const distDir = `${repository}build/e2e/dist`;
/** Where the frame's screenshots go, to be looked at. */
export const screenshotDir = `${repository}build/screenshots`;
