// Drives the built service (bin/mirel-service) as a separate process on 127.0.0.1: the load and
// abuse tests assert what it recorded and released, the benchmark prints how /health held up.
// Every loop is bounded and stops by itself.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { LiveClient } from "../test/helpers/live-client.js";

const bin = path.resolve(import.meta.dirname, "../bin/mirel-service");
export const loadUser = { email: "load@example.com", password: "correct horse battery" };

export interface RunningServer {
  url: string;
  pid: number;
  dataDir: string;
  /** Every line the service logged. */
  log: string[];
  stop(): Promise<void>;
}

/** Starts the built service with a fresh data folder and one user. */
export async function startServer(opts: { graceSeconds?: number } = {}): Promise<RunningServer> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-load-"));
  const add = spawnSync(bin, ["add-user", loadUser.email, "--password-stdin", "--data", dataDir], {
    input: `${loadUser.password}\n`,
  });
  if (add.status !== 0) throw new Error(`add-user failed: ${add.stderr.toString()}`);
  // Recording and descriptors are measured here, not recognition: no recogniser per channel.
  const args = ["--port", "0", "--data", dataDir, "--speech", "mock"];
  if (opts.graceSeconds !== undefined) args.push("--reconnect-grace", String(opts.graceSeconds));
  const child = spawn(bin, args, { stdio: ["ignore", "pipe", "pipe"] });
  const log: string[] = [];
  let partial = "";
  child.stderr.on("data", (b: Buffer) => {
    const lines = (partial + b.toString()).split("\n");
    partial = lines.pop() ?? "";
    log.push(...lines);
  });
  const exited = new Promise<void>((resolve) => child.on("exit", () => resolve()));
  const url = await new Promise<string>((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (b: Buffer) => {
      out += b.toString();
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) resolve(m[1]!);
    });
    void exited.then(() => reject(new Error(`the service exited: ${log.join("\n")}`)));
  });
  return {
    url,
    pid: child.pid!,
    dataDir,
    log,
    async stop() {
      child.kill("SIGTERM");
      const killer = setTimeout(() => child.kill("SIGKILL"), 10_000);
      await exited;
      clearTimeout(killer);
      if (partial) log.push(partial);
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Tokens and tickets the service handed out: its log must never show one. */
export const handedSecrets = new Set<string>();

/** One HTTP request on its own connection (no keep-alive), so descriptor counts settle. */
export function request(
  url: string,
  opts: { method?: string; token?: string; json?: unknown; form?: FormBody } = {},
): Promise<{ status: number; body: Record<string, unknown>; headers: http.IncomingHttpHeaders }> {
  const headers: Record<string, string> = {};
  let payload: Buffer | undefined;
  if (opts.token) headers.authorization = `Bearer ${opts.token}`;
  if (opts.json !== undefined) {
    headers["content-type"] = "application/json";
    payload = Buffer.from(JSON.stringify(opts.json));
  } else if (opts.form) {
    headers["content-type"] = `multipart/form-data; boundary=${opts.form.boundary}`;
    payload = opts.form.bytes;
  }
  if (payload) headers["content-length"] = String(payload.length);
  return new Promise((resolve, reject) => {
    const req = http.request(
      url,
      { method: opts.method ?? (payload ? "POST" : "GET"), headers, agent: false },
      (res) => {
        const parts: Buffer[] = [];
        res.on("data", (b: Buffer) => parts.push(b));
        res.on("end", () => {
          const text = Buffer.concat(parts).toString();
          let body: Record<string, unknown> = {};
          try {
            body = text ? (JSON.parse(text) as Record<string, unknown>) : {};
          } catch {
            body = { text };
          }
          for (const key of ["access_token", "ticket", "challenge", "code"])
            if (typeof body[key] === "string" && (body[key] as string).length >= 16)
              handedSecrets.add(body[key] as string);
          resolve({ status: res.statusCode ?? 0, body, headers: res.headers });
        });
      },
    );
    req.on("error", reject);
    req.end(payload);
  });
}

export interface FormBody {
  boundary: string;
  bytes: Buffer;
}

/** A multipart body with one file field. */
export function fileForm(field: string, filename: string, bytes: Buffer): FormBody {
  const boundary = `mirel${Math.random().toString(16).slice(2)}`;
  const head =
    `--${boundary}\r\nContent-Disposition: form-data; name="${field}"; filename="${filename}"\r\n` +
    `Content-Type: application/octet-stream\r\n\r\n`;
  return {
    boundary,
    bytes: Buffer.concat([Buffer.from(head), bytes, Buffer.from(`\r\n--${boundary}--\r\n`)]),
  };
}

export async function signIn(url: string): Promise<string> {
  const res = await request(`${url}/v1/auth/login`, { json: loadUser });
  if (typeof res.body.access_token !== "string") throw new Error(`sign-in: ${res.status}`);
  return res.body.access_token;
}

export async function createSession(url: string, token: string): Promise<string> {
  const res = await request(`${url}/v1/sessions`, {
    token,
    json: { title: "Load — Engineer", type: "interview" },
  });
  if (res.status !== 201) throw new Error(`create session: ${res.status}`);
  return res.body.id as string;
}

/** Fetches a ticket, connects the live socket and waits for `session.started`. */
export async function connectLive(url: string, token: string, id: string): Promise<LiveClient> {
  const ticket = await request(`${url}/v1/sessions/${id}/live-ticket`, { token, method: "POST" });
  const client = await LiveClient.connect(url, id, ticket.body.ticket as string);
  client.send("session.start", { settings: {} });
  await client.waitFor("session.started");
  return client;
}

export const openDescriptors = (pid: number) => fs.readdirSync(`/proc/${pid}/fd`).length;

export async function liveSessionCount(url: string): Promise<number> {
  return (await request(`${url}/health`)).body.live_sessions as number;
}

/** Polls until `done` holds or `timeoutMs` passes; answers whether it held. */
export async function settle(done: () => Promise<boolean>, timeoutMs = 30_000): Promise<boolean> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    if (await done()) return true;
    if (Date.now() > until) return false;
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Runs `count` jobs, `parallel` at a time. */
export async function inParallel(
  count: number,
  parallel: number,
  job: (i: number) => Promise<void>,
): Promise<void> {
  let next = 0;
  await Promise.all(
    Array.from({ length: parallel }, async () => {
      while (next < count) await job(next++);
    }),
  );
}

// --- scenarios ---------------------------------------------------------------------------------

/** Audio blocks: 100 ms of 16 kHz mono s16le, different for every session, channel and block. */
export const blockBytes = 3200;
const blockMs = 100;
export function pcmBlock(session: number, channel: number, k: number): Buffer {
  const b = Buffer.alloc(blockBytes);
  for (let i = 0; i < blockBytes; i++) b[i] = (i * 31 + session * 7 + channel * 13 + k * 17) & 0xff;
  return b;
}

/** Create → ticket → connect → start → one block per channel → disconnect, `cycles` times. */
export async function connectCycles(
  url: string,
  token: string,
  cycles: number,
  parallel = 4,
): Promise<void> {
  await inParallel(cycles, parallel, async (i) => {
    const id = await createSession(url, token);
    const c = await connectLive(url, token, id);
    c.sendAudio(0, pcmBlock(i, 0, 0));
    c.sendAudio(1, pcmBlock(i, 1, 0));
    c.close();
    await c.closed;
  });
}

export interface LiveSet {
  ids: string[];
  clients: LiveClient[];
}

export interface Streams {
  ids: string[];
  blocks: number;
}

/**
 * Opens `sessions` live sessions and streams both channels in real time for `seconds`, then
 * ends them. `during` runs while they stream; streaming lasts at least as long as it does.
 */
export async function streamSessions(
  url: string,
  token: string,
  opts: { sessions: number; seconds: number; during?: (live: LiveSet) => Promise<void> },
): Promise<Streams> {
  const ids: string[] = [];
  for (let i = 0; i < opts.sessions; i++) ids.push(await createSession(url, token));
  const clients: LiveClient[] = [];
  await inParallel(ids.length, 5, async (i) => {
    clients[i] = await connectLive(url, token, ids[i]!);
  });
  let sent = 0;
  const started = Date.now();
  let duringDone = !opts.during;
  const during = opts.during?.({ ids, clients }).finally(() => (duringDone = true));
  const minBlocks = Math.round((opts.seconds * 1000) / blockMs);
  // Sends every block that is due, catching up after a late timer, until time and work are done.
  while (sent < minBlocks || !duringDone) {
    const due = Math.floor((Date.now() - started) / blockMs) + 1;
    for (; sent < due && (sent < minBlocks || !duringDone); sent++)
      clients.forEach((c, s) => {
        c.sendAudio(0, pcmBlock(s, 0, sent));
        c.sendAudio(1, pcmBlock(s, 1, sent));
      });
    await new Promise((r) => setTimeout(r, blockMs / 2));
  }
  await during;
  await Promise.all(
    clients.map(async (c) => {
      c.send("session.end");
      await c.closed;
    }),
  );
  return { ids, blocks: sent };
}

/** What is wrong with the recordings of streamed sessions (empty when every byte arrived). */
export function recordingProblems(dataDir: string, streams: Streams): string[] {
  const problems: string[] = [];
  streams.ids.forEach((id, s) => {
    for (const [channel, name] of [
      [0, "mic.wav"],
      [1, "system.wav"],
    ] as const) {
      const file = path.join(dataDir, "audio", id, name);
      const wav = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
      const expected = streams.blocks * blockBytes;
      if (wav.length !== 44 + expected || wav.readUInt32LE(40) !== expected) {
        problems.push(`${id}/${name}: ${wav.length - 44} of ${expected} bytes`);
        continue;
      }
      for (let k = 0; k < streams.blocks; k++) {
        const at = 44 + k * blockBytes;
        if (!wav.subarray(at, at + blockBytes).equals(pcmBlock(s, channel, k))) {
          problems.push(`${id}/${name}: block ${k} differs`);
          break;
        }
      }
    }
  });
  return problems;
}

// --- /health latency ------------------------------------------------------------------------------

// The probe runs in its own process so that the load this process makes does not slow it.
const probeScript = `
const http = require("node:http");
const url = process.argv[1] + "/health";
const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
const times = [];
let stop = false;
process.stdin.on("data", () => {}).on("end", () => (stop = true));
const once = () => new Promise((resolve) => {
  const t0 = process.hrtime.bigint();
  http.get(url, { agent }, (res) => {
    res.resume();
    res.on("end", () => { times.push(Number(process.hrtime.bigint() - t0) / 1e6); resolve(); });
  }).on("error", () => resolve());
});
(async () => {
  while (!stop) { await once(); await new Promise((r) => setTimeout(r, 20)); }
  process.stdout.write(JSON.stringify(times));
})();
`;

export interface Latency {
  count: number;
  p50: number;
  p99: number;
  max: number;
}

export const percentile = (sorted: number[], p: number) =>
  sorted.length
    ? sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!
    : NaN;

/** Probes `/health` every 20 ms while `work` runs; the latencies seen. */
export async function healthDuring(url: string, work: () => Promise<void>): Promise<Latency> {
  const probe = spawn(process.execPath, ["-e", probeScript, url], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  let out = "";
  probe.stdout.on("data", (b: Buffer) => (out += b.toString()));
  const exited = new Promise<void>((resolve) => probe.on("exit", () => resolve()));
  try {
    await work();
  } finally {
    probe.stdin.end();
    await exited;
  }
  const times = (JSON.parse(out || "[]") as number[]).sort((a, b) => a - b);
  return {
    count: times.length,
    p50: percentile(times, 50),
    p99: percentile(times, 99),
    max: times.at(-1) ?? NaN,
  };
}

export const showLatency = (l: Latency) =>
  `p50 ${l.p50.toFixed(1)} ms, p99 ${l.p99.toFixed(1)} ms, max ${l.max.toFixed(1)} ms (${l.count} probes)`;

/** A screenshot with a line of code on it (ImageMagick), or a 1-pixel PNG without it. */
export function screenshotPng(): Buffer {
  const made = spawnSync("convert", [
    "-size",
    "900x120",
    "xc:white",
    "-pointsize",
    "28",
    "-fill",
    "black",
    "-annotate",
    "+20+70",
    "def two_sum(nums, target):",
    "png:-",
  ]);
  if (made.status === 0 && made.stdout.length) return made.stdout;
  return Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
    "base64",
  );
}

export interface StormResult {
  bombs: { status: number; body: Record<string, unknown> }[];
  screenshots: number[];
}

/**
 * Uploads `count` zip-bomb documents and `count` screenshots to a live session at once, then
 * waits until every accepted screenshot has been read and raised as a question.
 */
export async function uploadStorm(
  url: string,
  token: string,
  live: LiveSet,
  bomb: Buffer,
  png: Buffer,
  count = 20,
): Promise<StormResult> {
  const id = live.ids[0]!;
  const client = live.clients[0]!;
  const [bombs, screenshots] = await Promise.all([
    Promise.all(
      Array.from({ length: count }, () =>
        request(`${url}/v1/documents`, { token, form: fileForm("file", "resume.docx", bomb) }),
      ),
    ),
    Promise.all(
      Array.from({ length: count }, async () => {
        const res = await request(`${url}/v1/sessions/${id}/screenshots`, {
          token,
          form: fileForm("image", "screenshot.png", png),
        });
        return res.status;
      }),
    ),
  ]);
  const accepted = screenshots.filter((s) => s === 202).length;
  const raised = () =>
    client.events.filter((e) => e.type === "question.detected" && e.data.source === "screenshot")
      .length;
  await settle(async () => raised() >= accepted, 120_000);
  return { bombs: bombs.map(({ status, body }) => ({ status, body })), screenshots };
}
