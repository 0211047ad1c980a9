// Starts the Vite dev server once for the whole run on a free loopback port (workers find it
// through MIREL_E2E_WEB_URL), then warms everything a cold machine does slowly the first time, so
// that no test pays for it inside its own budget.
import { readdirSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "@playwright/test";
import type { Locator, Page } from "@playwright/test";
import { createServer } from "vite";
import { chromiumLaunchOptions } from "./chromium";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));
const runsRoot = join(webRoot, "test-results", "e2e");
const KEEP_RUNS_MS = 24 * 3600_000;

/** Drops the output of runs older than a day; a run that is still going is never that old. */
function removeOldRuns(): void {
  let names: string[] = [];
  try {
    names = readdirSync(runsRoot);
  } catch {
    return;
  }
  for (const name of names) {
    const dir = join(runsRoot, name);
    if (name.startsWith("run-") && Date.now() - statSync(dir).mtimeMs > KEEP_RUNS_MS) {
      rmSync(dir, { recursive: true, force: true });
    }
  }
}

// Generous: on a fresh machine the first Chromium builds its font caches and the dev server
// transforms every module of the app while this waits.
const WARM_UP_STEP_MS = 120_000;

/** Opens `url` until `ready` shows. The dev server may re-bundle the packages a page meets for the
 * first time and then want the page reloaded, which it cannot ask for with live reload off. */
async function warmPage(page: Page, url: string, ready: (page: Page) => Locator): Promise<void> {
  await page.goto(url, { timeout: WARM_UP_STEP_MS });
  const shown = await ready(page)
    .waitFor({ timeout: WARM_UP_STEP_MS / 2 })
    .then(() => true)
    .catch(() => false);
  if (!shown) {
    await page.reload({ timeout: WARM_UP_STEP_MS });
    await ready(page).waitFor({ timeout: WARM_UP_STEP_MS });
  }
}

/** The first start of Chromium, and every page the tests open, once. */
async function warmUp(webUrl: string): Promise<void> {
  const browser = await chromium.launch({ ...chromiumLaunchOptions, timeout: WARM_UP_STEP_MS });
  try {
    const page = await browser.newPage();
    // No service is running yet: the sign-in form still renders, offline.
    await warmPage(page, webUrl, (p) => p.getByLabel("Email"));
    for (const scenario of ["behavioral", "coding"]) {
      await warmPage(page, `${webUrl}/tests/e2e/pages/answer-card.html?scenario=${scenario}`, (p) =>
        p.getByRole("article", { name: "Answer" }),
      );
    }
  } finally {
    await browser.close();
  }
}

export default async function globalSetup(): Promise<() => Promise<void>> {
  removeOldRuns();
  const server = await createServer({
    root: webRoot,
    configFile: `${webRoot}/vite.config.ts`,
    logLevel: "warn",
    server: { host: "127.0.0.1", port: 0, strictPort: false, hmr: false },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === "string") throw new Error("Vite did not start");
  const webUrl = `http://127.0.0.1:${address.port}`;
  process.env.MIREL_E2E_WEB_URL = webUrl;
  try {
    await warmUp(webUrl);
  } catch (error) {
    await server.close();
    throw error;
  }
  return async () => {
    await server.close();
  };
}
