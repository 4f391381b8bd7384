import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// The program embeds exactly one page, one script and one stylesheet, so the
// build must never split code or styles and must not add a preload helper.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  publicDir: false,
  server: { port: 5173, strictPort: true },
  build: {
    cssCodeSplit: false,
    modulePreload: false,
    assetsInlineLimit: 0,
    // One script by design; its size is watched by the start-up benchmark instead.
    chunkSizeWarningLimit: 2048,
    rollupOptions: {
      output: {
        inlineDynamicImports: true,
        assetFileNames: "assets/index-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
  },
});
