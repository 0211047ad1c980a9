// Memory of the app, summed with every process it starts (WebKit's web and network processes),
// against a minimal WebKitGTK program showing the same page (mirel-minimal-webkit), in the same
// run. Run inside scripts/desktop-env (make bench does):   node host/bench/memory.mjs
// Phases, one program at a time (PSS splits shared pages between whoever maps them):
//   1. the reference idle on the home screen (same service, its own account, same empty history);
//   2. the app idle on the home screen;
//   3. a simulated live session: an interview hearing tones on both channels (20 audio frames a
//      second each) while the service replays the interviews in turn, transcript and answers;
//   4. the app back on the home screen after ending that session.
// The host process's own growth over the session is reported apart: a leak per audio frame would
// show as a steady climb of its anonymous memory.
//   MIREL_BENCH_SESSION_SECONDS   length of the live session (default 600; shorter for development)
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { click, signIn, startInterview, tone } from "../tests/integration/live-flow.mjs";
import {
  WebDriver,
  addUser,
  freshProfile,
  mirelPids,
  sleep,
  startService,
  waitFor,
} from "../tests/integration/mirel-driver.mjs";
import { startMinimal } from "./minimal_webkit.mjs";
import { median, total, treeMemory } from "./processes.mjs";

const SESSION_SECONDS = Number(process.env.MIREL_BENCH_SESSION_SECONDS ?? 600);
const SETTLE_MS = 20000; // after a screen shows: its requests done, caches filled
const SAMPLES = 5; // per reading, a second apart; the median of each figure is kept
const FRAME_BYTES = 800 * 2; // 800 samples of 16-bit PCM: 50 ms at 16 kHz
const FIXTURES = ["technical_interview", "behavioral_interview", "coding_interview", "meeting"];
const REPLAY_EVERY_MS = 100000; // about one fixture's length at speed 1: the replays follow each other

/** The median, per process name and figure, of a few readings of the tree below `root`. */
async function reading(root) {
  const readings = [];
  for (let i = 0; i < SAMPLES; i++) {
    if (i) await sleep(1000);
    readings.push(treeMemory(root));
  }
  const names = new Set(readings.flatMap((tree) => [...tree.keys()]));
  const result = new Map();
  for (const name of names) {
    const present = readings.map((tree) => tree.get(name)).filter(Boolean);
    result.set(name, {
      pss: median(present.map((m) => m.pss)),
      rss: median(present.map((m) => m.rss)),
      anon: median(present.map((m) => m.anon)),
    });
  }
  return result;
}

async function login(service, email, password) {
  await addUser(service.dataDir, email, password, { name: "Grace Hopper" });
  const reply = await fetch(`${service.url}/v1/auth/login`, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ email, password }),
  }).then((r) => r.json());
  return reply.access_token;
}

/** The reference on the home screen: its page's stand-in host holds the token, as after sign-in. */
async function minimalIdle(service) {
  const token = await login(service, "grace@example.com", "another horse battery");
  const initScript = `localStorage.setItem("mirel.apiUrl", ${JSON.stringify(service.url)});
    sessionStorage.setItem("mirel-browser-host.token", ${JSON.stringify(token)});
    const home = setInterval(() => {
      if (!document.body?.innerText.includes("Recent sessions")) return;
      clearInterval(home);
      window.webkit.messageHandlers.bench.postMessage("home");
    }, 100);`;
  const profile = freshProfile();
  const minimal = startMinimal(profile.env, { initScript });
  try {
    await minimal.line(/^home$/m);
    await sleep(SETTLE_MS);
    return await reading(minimal.child.pid);
  } finally {
    await minimal.stop();
    profile.dispose();
  }
}

function selectReplay(page, fixture) {
  return page.execute(
    `const select = document.querySelector('select[aria-label="Replay"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, arguments[0]);
    select.dispatchEvent(new Event("change", { bubbles: true }));
    return select.value === arguments[0];`,
    [fixture],
  );
}

/** Audio frames the service has received so far, both channels: it records each into a WAV file. */
function framesReceived(service) {
  const dir = join(service.dataDir, "audio");
  if (!existsSync(dir)) return 0;
  let bytes = 0;
  for (const session of readdirSync(dir))
    for (const file of ["mic.wav", "system.wav"]) {
      const path = join(dir, session, file);
      if (existsSync(path)) bytes += Math.max(0, statSync(path).size - 44);
    }
  return Math.floor(bytes / FRAME_BYTES);
}

const mb = (kb) => (kb / 1024).toFixed(1);

/** One column per phase, a row per process name and figure. */
function table(phases) {
  const names = [...new Set(phases.flatMap(([, tree]) => [...tree.keys()]))];
  const width = 14;
  console.log(`  ${"MB".padEnd(26)}${phases.map(([title]) => title.padStart(width)).join("")}`);
  for (const name of [...names, "total"]) {
    for (const figure of ["pss", "rss"]) {
      const cells = phases.map(([, tree]) => {
        const used = name === "total" ? total(tree) : tree.get(name);
        return (used ? mb(used[figure]) : "-").padStart(width);
      });
      console.log(`  ${`${name} ${figure.toUpperCase()}`.padEnd(26)}${cells.join("")}`);
    }
  }
}

/** Least-squares slope of `points` ([seconds, kB]) in kB per minute. */
function slope(points) {
  const n = points.length;
  const mx = points.reduce((s, [x]) => s + x, 0) / n;
  const my = points.reduce((s, [, y]) => s + y, 0) / n;
  const sxy = points.reduce((s, [x, y]) => s + (x - mx) * (y - my), 0);
  const sxx = points.reduce((s, [x]) => s + (x - mx) ** 2, 0);
  return sxx ? (sxy / sxx) * 60 : 0;
}

const service = await startService();
const sounds = mkdtempSync(join(tmpdir(), "mirel-bench-tones-"));
const players = [];
const profile = freshProfile();
let driver;
try {
  const reference = await minimalIdle(service);

  driver = await WebDriver.start(profile.env);
  const page = await driver.session();
  await signIn(page, service);
  await sleep(SETTLE_MS);
  const [host] = await mirelPids(profile);
  const idle = await reading(host);

  await startInterview(page);
  const length = SESSION_SECONDS + 60;
  writeFileSync(join(sounds, "speakers.raw"), tone(440, 0.5, length));
  writeFileSync(join(sounds, "mic.raw"), tone(660, 0.125, length));
  for (const [device, file] of [
    ["speakers", "speakers.raw"],
    ["mic_feed", "mic.raw"],
  ]) {
    const args = ["--playback", `--device=${device}`, "--raw", "--format=s16le", "--rate=16000", "--channels=1"];
    players.push(spawn("pacat", [...args, join(sounds, file)], { stdio: "ignore" }));
  }
  await sleep(5000); // both streams flowing
  const began = await reading(host);
  const framesBefore = framesReceived(service);
  const started = performance.now();
  const elapsed = () => (performance.now() - started) / 1000;
  const trace = [[0, began.get("host")]];
  let nextReplay = 0;
  let fixture = 0;
  const every = Math.min(30, Math.max(5, SESSION_SECONDS / 20)) * 1000;
  while (elapsed() < SESSION_SECONDS) {
    if (performance.now() - started >= nextReplay) {
      await waitFor(() => selectReplay(page, FIXTURES[fixture++ % FIXTURES.length]), { what: "the replay list" });
      await click(page, "^Play$");
      nextReplay += REPLAY_EVERY_MS;
    }
    await sleep(Math.min(every, Math.max(0, SESSION_SECONDS * 1000 - (performance.now() - started))));
    const host_ = treeMemory(host).get("host");
    if (host_) trace.push([elapsed(), host_]);
  }
  const ended = await reading(host);
  const sessionSeconds = elapsed();
  const frames = framesReceived(service) - framesBefore;

  await click(page, "^End$");
  await waitFor(() => click(page, "^End session$"), { what: "the end dialog" });
  await waitFor(() => page.execute("return document.body.innerText.includes('Recent sessions')"), {
    what: "home after the session",
  });
  await sleep(SETTLE_MS);
  const after = await reading(host);
  await page.close();

  console.log(`\nMemory: the program and every process below it, median of ${SAMPLES} readings`);
  console.log("  (PSS shares pages with every process mapping them, other users' included: RSS is the steadier figure)");
  table([
    ["minimal idle", reference],
    ["mirel idle", idle],
    ["live start", began],
    [`live ${Math.round(sessionSeconds)} s`, ended],
    ["home after", after],
  ]);
  const ratio = (a, b) =>
    `RSS ${(total(a).rss / total(b).rss).toFixed(2)}   (PSS ${(total(a).pss / total(b).pss).toFixed(2)})`;
  console.log(`  ratio mirel idle home / minimal idle home      ${ratio(idle, reference)}`);
  console.log(`  ratio mirel end of session / minimal idle home ${ratio(ended, reference)}`);
  console.log(`  ratio mirel home after session / minimal idle  ${ratio(after, reference)}`);

  const start = began.get("host");
  const end = ended.get("host");
  const secondHalf = trace.filter(([t]) => t >= sessionSeconds / 2).map(([t, m]) => [t, m.anon]);
  const perMinute = slope(secondHalf);
  const change = (figure) => {
    const kb = end[figure] - start[figure];
    return `${mb(start[figure])} → ${mb(end[figure])} MB (${kb >= 0 ? "+" : ""}${mb(kb)})`;
  };
  const perFrame = frames ? (perMinute * 1024 * (sessionSeconds / 60)) / frames : NaN;
  console.log(`\nHost process over the ${Math.round(sessionSeconds)} s session (${trace.length} readings)`);
  console.log(`  audio frames the service received  ${frames} (${(frames / sessionSeconds).toFixed(1)} a second, both channels)`);
  console.log(`  RSS  ${change("rss")}`);
  console.log(`  anon ${change("anon")}   (heap and stacks: where a leak shows)`);
  console.log(`  PSS  ${change("pss")}`);
  console.log(`  anon slope over the second half ${perMinute.toFixed(1)} kB/min = ${perFrame.toFixed(1)} bytes per audio frame`);
  console.log(`  host anon trace (s: MB) ${trace.map(([t, m]) => `${t.toFixed(0)}:${mb(m.anon)}`).join(" ")}`);
} finally {
  for (const child of players) child.kill("SIGTERM");
  await driver?.stop();
  await service.stop();
  profile.dispose();
  rmSync(sounds, { recursive: true, force: true });
}
