import { fileURLToPath } from "node:url";
import { build } from "vite";
import { distDir } from "./paths";

/** Builds the page once for every browser test, exactly as the program embeds it. */
export default async function buildPage() {
  await build({
    configFile: fileURLToPath(new URL("../vite.config.ts", import.meta.url)),
    logLevel: "warn",
    build: { outDir: distDir, emptyOutDir: true },
  });
}
