// CPU of the whole app during a live session, per process, against two `parec` recording the
// same two sources in the same run. Run inside scripts/desktop-env (make bench does):
//   node host/bench/live_session_cpu.mjs [seconds]
// Phases: a quiet session (tones on both channels, nothing else happening), then the same while a
// simulated interview streams transcript and answers. The streamed stretch is pinned: the technical
// interview at speed 1, measured from its first answer on, so runs compare the same events.
import { spawn } from "node:child_process";
import { readFileSync, rmSync, writeFileSync, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { playReplay, signIn, startInterview, tone } from "../tests/integration/live-flow.mjs";
import { WebDriver, freshProfile, mirelPids, sleep, startService, waitFor } from "../tests/integration/mirel-driver.mjs";
import { comm, descendants } from "./processes.mjs";

const SECONDS = Number(process.argv[2] ?? 30);
const TICK_MS = 1000 / 100; // USER_HZ

/** utime + stime of a process in ms, or null when it is gone. */
function cpuMs(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
  } catch {
    return null;
  }
}

/** CPU ms per second of each named process over `seconds`. */
async function measure(named, seconds) {
  const before = new Map([...named].map(([name, pid]) => [name, cpuMs(pid)]));
  const started = performance.now();
  await sleep(seconds * 1000);
  const elapsed = (performance.now() - started) / 1000;
  const result = new Map();
  for (const [name, pid] of named) result.set(name, (cpuMs(pid) - before.get(name)) / elapsed);
  return result;
}

function parec(device) {
  return spawn("parec", [`--device=${device}`, "--raw", "--format=s16le", "--rate=16000", "--channels=1"], {
    stdio: ["ignore", "ignore", "ignore"],
  });
}

function report(title, app, reference) {
  const total = [...app.values()].reduce((a, b) => a + b, 0);
  const ref = [...reference.values()].reduce((a, b) => a + b, 0);
  console.log(`\n${title} (${SECONDS} s)`);
  for (const [name, value] of app) console.log(`  ${name.padEnd(22)} ${value.toFixed(1).padStart(7)} ms/s`);
  console.log(`  ${"whole app".padEnd(22)} ${total.toFixed(1).padStart(7)} ms/s`);
  console.log(`  ${"two parec".padEnd(22)} ${ref.toFixed(1).padStart(7)} ms/s`);
  console.log(`  ratio app / parec      ${(total / ref).toFixed(1).padStart(7)}`);
}

const profile = freshProfile();
const service = await startService();
const driver = await WebDriver.start(profile.env);
const sounds = mkdtempSync(join(tmpdir(), "mirel-bench-tones-"));
const players = [];
try {
  const page = await driver.session();
  await signIn(page, service);
  await startInterview(page);
  const [host] = await mirelPids(profile);
  const named = new Map([["mirel", host]]);
  for (const pid of descendants(host)) named.set(comm(pid) || String(pid), pid);

  // Tones on both channels for the whole run.
  const length = SECONDS * 2 + 20;
  writeFileSync(join(sounds, "speakers.raw"), tone(440, 0.5, length));
  writeFileSync(join(sounds, "mic.raw"), tone(660, 0.125, length));
  for (const [device, file] of [
    ["speakers", "speakers.raw"],
    ["mic_feed", "mic.raw"],
  ]) {
    const args = ["--playback", `--device=${device}`, "--raw", "--format=s16le", "--rate=16000", "--channels=1"];
    players.push(spawn("pacat", [...args, join(sounds, file)], { stdio: "ignore" }));
  }
  const recorders = [parec("mic"), parec("speakers.monitor")];
  players.push(...recorders);
  await sleep(3000); // streams settle
  const reference = new Map(recorders.map((r, i) => [`parec ${i}`, r.pid]));

  const both = new Map([...named, ...reference]);
  const quiet = await measure(both, SECONDS);
  report(
    "Quiet live session",
    new Map([...quiet].filter(([name]) => named.has(name))),
    new Map([...quiet].filter(([name]) => reference.has(name))),
  );

  await page.execute(
    `const fixture = document.querySelector('select[aria-label="Replay"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(fixture, "technical_interview");
    fixture.dispatchEvent(new Event("change", { bubbles: true }));`,
  );
  await playReplay(page, 1);
  await waitFor(
    () => page.execute("return ['Thinking…', 'Answering'].includes(document.querySelector('.status-chip')?.textContent)"),
    { what: "the first answer", timeoutMs: 60_000 },
  );
  const streaming = await measure(both, SECONDS);
  report(
    "Live session with a streamed interview",
    new Map([...streaming].filter(([name]) => named.has(name))),
    new Map([...streaming].filter(([name]) => reference.has(name))),
  );
  await page.close();
} finally {
  for (const child of players) child.kill("SIGTERM");
  await driver.stop();
  await service.stop();
  profile.dispose();
  rmSync(sounds, { recursive: true, force: true });
}
