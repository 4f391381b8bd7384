import { fileURLToPath } from "node:url";
import { build } from "vite";
import { distDir, prebuiltDir } from "./paths";

/** Builds the page once for every browser test, exactly as the program embeds it. */
export default async function buildPage() {
  if (prebuiltDir) return; // the very page a build of the program embeds
  await build({
    configFile: fileURLToPath(new URL("../vite.config.ts", import.meta.url)),
    logLevel: "warn",
    build: { outDir: distDir, emptyOutDir: true },
  });
}
