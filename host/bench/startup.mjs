// Start-up time of the app against a minimal WebKitGTK program showing the same page from the same
// scheme (mirel-minimal-webkit), measured in the same run. Run inside scripts/desktop-env (make
// bench does):   node host/bench/startup.mjs
// One run: the wall clock just before exec, then the page's own first contentful paint
// (performance.timeOrigin + its startTime, the same clock). The app is the test build started with
// its automation port, read over WebDriver once it has started; the reference prints its paint.
// Every run has a fresh profile (a first run of either program). One pair of runs comes first and
// is reported on its own (files as the page cache held them); then the runs alternate, ABBA, and
// their medians give the ratio.
//   MIREL_BENCH_STARTUP_RUNS   runs of each program after the first pair (default 7)
//   MIREL_BENCH_DROP_CACHES=1  drop the kernel's page cache before every start (root only; slows
//                              everything else on the machine): cold starts, no warm-up pair
import { writeFileSync } from "node:fs";
import { attachToApp, freePort, freshProfile, launchApp, sleep, waitFor } from "../tests/integration/mirel-driver.mjs";
import { startMinimal } from "./minimal_webkit.mjs";
import { median } from "./processes.mjs";

const RUNS = Number(process.env.MIREL_BENCH_STARTUP_RUNS ?? 7);
const COLD = process.env.MIREL_BENCH_DROP_CACHES === "1";
// The driver attaches this long after exec, so that starting it does not take CPU from the app's
// own start; a run whose paint came later is flagged.
const ATTACH_AFTER_MS = 6000;
const GOAL = 1.3;

const FIRST_PAINT = `const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
  return paint ? performance.timeOrigin + paint.startTime : null;`;

function dropCaches() {
  if (COLD) writeFileSync("/proc/sys/vm/drop_caches", "3\n");
}

/** Exec to first paint of the app, in ms; `late` when the driver attached before the paint. */
async function mirelRun() {
  const profile = freshProfile();
  const port = await freePort();
  profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
  dropCaches();
  const exec = Date.now();
  const app = launchApp(profile.env, ["--automation"]);
  let driver;
  try {
    await sleep(ATTACH_AFTER_MS);
    const attached = Date.now();
    let page;
    ({ driver, page } = await attachToApp(profile.env, port, app));
    const paint = await waitFor(() => page.execute(FIRST_PAINT), { what: "the app's first paint", timeoutMs: 60000 });
    await page.close();
    return { ms: paint - exec, late: paint > attached };
  } finally {
    await driver?.stop();
    app.child.kill("SIGTERM");
    await Promise.race([app.exited, sleep(10000)]);
    profile.dispose();
  }
}

async function minimalRun() {
  const profile = freshProfile();
  dropCaches();
  const exec = Date.now();
  const minimal = startMinimal(profile.env);
  try {
    const [, paint] = await minimal.line(/first-paint ([\d.]+)/);
    return { ms: Number(paint) - exec, late: false };
  } finally {
    await minimal.stop();
    profile.dispose();
  }
}

const runners = { mirel: mirelRun, minimal: minimalRun };
const times = { mirel: [], minimal: [] };
const late = { mirel: 0, minimal: 0 };
let first;
if (!COLD) {
  first = { mirel: (await mirelRun()).ms, minimal: (await minimalRun()).ms };
  await sleep(1000);
}
for (let i = 0; i < RUNS; i++) {
  const order = i % 2 === 0 ? ["minimal", "mirel"] : ["mirel", "minimal"];
  for (const name of order) {
    const run = await runners[name]();
    times[name].push(run.ms);
    if (run.late) late[name]++;
    await sleep(1000); // the last run's processes are gone and the machine is quiet again
  }
}

const line = (label, values) =>
  console.log(
    `  ${label.padEnd(30)} median ${median(values).toFixed(0).padStart(5)} ms   ` +
      `(min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)}; ${values.map((v) => v.toFixed(0)).join(" ")})`,
  );
const ratio = median(times.mirel) / median(times.minimal);
console.log(`\nStart-up, exec to first contentful paint (${COLD ? "cold: page cache dropped before each start, " : ""}${RUNS} runs each, alternating)`);
line("mirel (test build, automation)", times.mirel);
line("minimal WebKitGTK", times.minimal);
console.log(`  ratio mirel / minimal (medians) ${ratio.toFixed(2).padStart(6)}   goal ≤ ${GOAL}`);
if (first) console.log(`  first pair of this run         mirel ${first.mirel.toFixed(0)} ms, minimal ${first.minimal.toFixed(0)} ms`);
if (late.mirel) console.log(`  note: in ${late.mirel} app run(s) the paint came after the driver attached (the machine is slow)`);
