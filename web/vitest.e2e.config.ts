import { defineConfig } from "vitest/config";

// Browser tests of the built page against a fake bridge, in Debian's Chromium.
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    globalSetup: ["e2e/buildPage.ts"],
    testTimeout: 30_000,
    hookTimeout: 60_000,
    poolOptions: { forks: { maxForks: 2 } },
  },
});
