// End-to-end tests: Debian's Chromium against the Vite dev server (started once, on a free port,
// by tests/e2e/globalSetup.ts) and the real local service (started by the fixtures).
import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";
import { chromiumLaunchOptions } from "./tests/e2e/chromium";

// Several people run the suite at once from this folder, and Playwright empties its output
// folder when a run starts: each run gets its own. Workers inherit the runner's value.
process.env.MIREL_E2E_RUN ??= `${Date.now()}-${process.pid}`;

export default defineConfig({
  testDir: "tests/e2e",
  testMatch: "**/*.test.ts",
  globalSetup: "./tests/e2e/globalSetup.ts",
  fullyParallel: true,
  // Each worker drives a Chromium (browser, renderer and GPU processes) against its own service and
  // the shared dev server: two of them on two cores starve each other, so one worker per two cores.
  workers:
    Number(process.env.MIREL_E2E_WORKERS) || Math.max(1, Math.floor(availableParallelism() / 2)),
  // A budget for the slowest legitimate test on a loaded machine (a live session at replay speed
  // 10 is the longest); the waits that matter are the assertions' own timeouts.
  timeout: 90_000,
  expect: { timeout: 10_000 },
  reporter: [["list"]],
  outputDir: `test-results/e2e/run-${process.env.MIREL_E2E_RUN}`,
  use: {
    browserName: "chromium",
    viewport: { width: 920, height: 680 },
    trace: "retain-on-failure",
    launchOptions: chromiumLaunchOptions,
  },
});
