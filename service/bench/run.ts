// /health latency of the built service, idle and under each load, measured in one run; also the
// descriptors it holds before and after the connect-and-drop cycles. Prints, never fails on
// speed. MIREL_BENCH_SECONDS sets the streaming time (30 s by default).
import {
  connectCycles,
  healthDuring,
  liveSessionCount,
  openDescriptors,
  recordingProblems,
  screenshotPng,
  settle,
  signIn,
  startServer,
  streamSessions,
  uploadStorm,
  type Latency,
} from "./drivers.js";
import { zipBombDocx } from "../test/helpers/files.js";

const seconds = Number(process.env.MIREL_BENCH_SECONDS ?? 30);
const server = await startServer({ graceSeconds: 1 });
const rows: [string, Latency, string][] = [];
try {
  const token = await signIn(server.url);

  rows.push(["idle (5 s)", await healthDuring(server.url, () => sleep(5000)), ""]);

  await connectCycles(server.url, token, 5);
  await settle(async () => (await liveSessionCount(server.url)) === 0);
  const before = openDescriptors(server.pid);
  const cycles = await healthDuring(server.url, () => connectCycles(server.url, token, 600));
  await settle(
    async () => (await liveSessionCount(server.url)) === 0 && openDescriptors(server.pid) <= before,
  );
  const after = openDescriptors(server.pid);
  const left = await liveSessionCount(server.url);
  rows.push([
    "600 connect-and-drop cycles",
    cycles,
    `descriptors ${before} → ${after}, live sessions left ${left}`,
  ]);

  let streams = { ids: [] as string[], blocks: 0 };
  const streaming = await healthDuring(server.url, async () => {
    streams = await streamSessions(server.url, token, { sessions: 50, seconds });
  });
  const streamProblems = recordingProblems(server.dataDir, streams).length;
  rows.push([
    `50 sessions × ${seconds} s, two 16 kHz channels`,
    streaming,
    `${streams.ids.length * 2 - streamProblems}/${streams.ids.length * 2} recordings exact`,
  ]);

  const bomb = zipBombDocx(true);
  const png = screenshotPng();
  let note = "";
  let one = { ids: [] as string[], blocks: 0 };
  const storm = await healthDuring(server.url, async () => {
    one = await streamSessions(server.url, token, {
      sessions: 1,
      seconds: 5,
      during: async (live) => {
        const r = await uploadStorm(server.url, token, live, bomb, png);
        note = `bombs refused ${r.bombs.filter((b) => b.status === 413).length}/20, screenshots accepted ${r.screenshots.filter((s) => s === 202).length}/20`;
      },
    });
  });
  const stormOk = recordingProblems(server.dataDir, one).length === 0;
  rows.push([
    "20 zip bombs + 20 screenshots, 1 live session",
    storm,
    `${note}, audio ${stormOk ? "exact" : "INCOMPLETE"}`,
  ]);
} finally {
  await server.stop();
}

const idle = rows[0]![1];
console.log("/health latency of the local service (probe every 20 ms from its own process)");
for (const [name, l, extra] of rows)
  console.log(
    `${name.padEnd(46)} p50 ${ms(l.p50)}  p99 ${ms(l.p99)}  max ${ms(l.max)}  ` +
      `p99 ×${(l.p99 / idle.p99).toFixed(1)} idle  n=${l.count}${extra ? `  ${extra}` : ""}`,
  );

function ms(x: number) {
  return `${x.toFixed(1).padStart(6)} ms`;
}

function sleep(ms: number) {
  return new Promise<void>((r) => setTimeout(r, ms));
}
