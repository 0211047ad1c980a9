// Start-up time of the app against a minimal WebKitGTK program showing the same page from the same
// scheme (mirel-minimal-webkit), measured in the same run. Run inside scripts/desktop-env (make
// bench does):   node host/bench/startup.mjs
// One run: the wall clock just before exec, then the page's own first contentful paint
// (performance.timeOrigin + its startTime, the same clock). The app is the test build started with
// its automation port, read over WebDriver once it has started; the reference prints its paint.
// Every run has a fresh profile (a first run of either program) and the runs alternate, ABBA.
//   warm: one pair first, reported on its own (the files as the page cache held them), then
//         MIREL_BENCH_STARTUP_RUNS runs of each (default 7);
//   cold: MIREL_BENCH_COLD_RUNS runs of each (default 3, 0 for none), each program's own files
//         dropped from the page cache before it starts (page_cache.mjs).
import { attachToApp, freePort, freshProfile, launchApp, mirelBinary, sleep, waitFor } from "../tests/integration/mirel-driver.mjs";
import { minimalBinary, startMinimal } from "./minimal_webkit.mjs";
import { evict, programFiles } from "./page_cache.mjs";
import { median } from "./processes.mjs";

const RUNS = Number(process.env.MIREL_BENCH_STARTUP_RUNS ?? 7);
const COLD_RUNS = Number(process.env.MIREL_BENCH_COLD_RUNS ?? 3);
// The driver attaches this long after exec, so that starting it does not take CPU from the app's
// own start; a run whose paint came later is flagged.
const ATTACH_AFTER_MS = 6000;
const GOAL = 1.3;

const FIRST_PAINT = `const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint");
  return paint ? performance.timeOrigin + paint.startTime : null;`;

/** Exec to first paint of the app, in ms; `late` when the driver attached before the paint. */
async function mirelRun(before) {
  const profile = freshProfile();
  const port = await freePort();
  profile.env.WEBKIT_INSPECTOR_SERVER = `127.0.0.1:${port}`;
  before();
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

async function minimalRun(before) {
  const profile = freshProfile();
  before();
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

const programs = {
  mirel: { run: mirelRun, files: programFiles(mirelBinary) },
  minimal: { run: minimalRun, files: programFiles(minimalBinary) },
};

/** `runs` of each program, alternating; `cold` evicts a program's files before it starts. */
async function series(runs, cold) {
  const times = { mirel: [], minimal: [] };
  const late = { mirel: 0, minimal: 0 };
  const kept = { resident: 0, size: 0 };
  for (let i = 0; i < runs; i++) {
    for (const name of i % 2 === 0 ? ["minimal", "mirel"] : ["mirel", "minimal"]) {
      const { run, files } = programs[name];
      const result = await run(() => {
        if (!cold) return;
        const { resident, size } = evict(files);
        kept.resident += resident;
        kept.size += size;
      });
      times[name].push(result.ms);
      if (result.late) late[name]++;
      await sleep(1000); // the last run's processes are gone and the machine is quiet again
    }
  }
  return { times, late, kept };
}

function report(title, { times, late, kept }) {
  const line = (label, values) =>
    console.log(
      `  ${label.padEnd(30)} median ${median(values).toFixed(0).padStart(5)} ms   ` +
        `(min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)}; ${values.map((v) => v.toFixed(0)).join(" ")})`,
    );
  console.log(`\n${title}`);
  line("mirel (test build, automation)", times.mirel);
  line("minimal WebKitGTK", times.minimal);
  const ratio = median(times.mirel) / median(times.minimal);
  // Each run's neighbour ran just before or after it: their ratio sees the same load.
  const pairs = median(times.mirel.map((ms, i) => ms / times.minimal[i]));
  console.log(`  ratio mirel / minimal (medians) ${ratio.toFixed(2).padStart(6)}   goal ≤ ${GOAL}`);
  console.log(`  median of the pairs' ratios     ${pairs.toFixed(2).padStart(6)}`);
  if (kept.size)
    console.log(
      `  files left in the page cache after eviction (mapped by running processes): ` +
        `${((100 * kept.resident) / kept.size).toFixed(0)} %`,
    );
  if (late.mirel) console.log(`  note: in ${late.mirel} app run(s) the paint came after the driver attached (a slow machine)`);
}

const noop = () => {};
const first = { mirel: (await mirelRun(noop)).ms, minimal: (await minimalRun(noop)).ms };
await sleep(1000);
const warm = await series(RUNS, false);
const cold = COLD_RUNS > 0 ? await series(COLD_RUNS, true) : null;

report(`Start-up, exec to first contentful paint: warm, ${RUNS} runs each, alternating`, warm);
console.log(`  first pair of this run         mirel ${first.mirel.toFixed(0)} ms, minimal ${first.minimal.toFixed(0)} ms`);
if (cold) report(`Start-up, cold: each program's files dropped from the page cache, ${COLD_RUNS} runs each`, cold);
