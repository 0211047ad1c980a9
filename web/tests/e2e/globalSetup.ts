// Starts the Vite dev server once for the whole run on a free loopback port; workers find it
// through MIREL_E2E_WEB_URL.
import { readdirSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { createServer } from "vite";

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
  process.env.MIREL_E2E_WEB_URL = `http://127.0.0.1:${address.port}`;
  // Compile the page once so the first test does not wait for it.
  await fetch(`${process.env.MIREL_E2E_WEB_URL}/src/main.tsx`).catch(() => undefined);
  return async () => {
    await server.close();
  };
}
