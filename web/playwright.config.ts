// End-to-end tests: Debian's Chromium against the Vite dev server (started once, on a free port,
// by tests/e2e/globalSetup.ts) and the real local service (started by the fixtures).
import { defineConfig } from "@playwright/test";

// Several people run the suite at once from this folder, and Playwright empties its output
// folder when a run starts: each run gets its own. Workers inherit the runner's value.
process.env.MIREL_E2E_RUN ??= `${Date.now()}-${process.pid}`;

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.test.ts",
  globalSetup: "./tests/e2e/globalSetup.ts",
  fullyParallel: true,
  workers: 2,
  timeout: 30_000,
  expect: { timeout: 7_000 },
  reporter: [["list"]],
  outputDir: `test-results/e2e/run-${process.env.MIREL_E2E_RUN}`,
  use: {
    browserName: "chromium",
    viewport: { width: 920, height: 680 },
    trace: "retain-on-failure",
    launchOptions: {
      executablePath: process.env.MIREL_CHROMIUM ?? "/usr/bin/chromium",
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-quic",
        "--no-first-run",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
      ],
    },
  },
});
