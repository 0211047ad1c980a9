// Load and abuse against the built service as its own process on 127.0.0.1 (npm test builds it).
// Correctness is asserted here; how /health held up is printed (npm run bench measures it).
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  connectCycles,
  handedSecrets,
  healthDuring,
  liveSessionCount,
  openDescriptors,
  recordingProblems,
  screenshotPng,
  settle,
  showLatency,
  signIn,
  startServer,
  streamSessions,
  uploadStorm,
  type RunningServer,
  type StormResult,
} from "../bench/drivers.js";
import { zipBombDocx } from "./helpers/files.js";
import { logLines, secrets } from "./helpers/log-watch.js";

const long = 300_000;
let server: RunningServer;
let token: string;

beforeAll(async () => {
  server = await startServer({ graceSeconds: 1 });
  token = await signIn(server.url);
}, 60_000);

afterAll(async () => {
  await server?.stop();
  // The whole run's log joins the file's secret check.
  logLines.push(...(server?.log ?? []));
  for (const s of handedSecrets) secrets.add(s);
}, 60_000);

describe("the service under load", () => {
  it(
    "releases every descriptor and live session of 600 connect-and-drop cycles",
    async () => {
      await connectCycles(server.url, token, 5);
      await settle(async () => (await liveSessionCount(server.url)) === 0);
      const before = openDescriptors(server.pid);

      const latency = await healthDuring(server.url, () => connectCycles(server.url, token, 600));
      const released = await settle(
        async () =>
          (await liveSessionCount(server.url)) === 0 && openDescriptors(server.pid) <= before,
      );
      const after = openDescriptors(server.pid);
      console.log(`600 cycles: descriptors ${before} → ${after}; /health ${showLatency(latency)}`);
      expect(released).toBe(true);
      expect(await liveSessionCount(server.url)).toBe(0);
      expect(after).toBeLessThanOrEqual(before);
    },
    long,
  );

  it(
    "records every byte of 50 sessions streaming both channels for 30 s",
    async () => {
      let streams;
      const latency = await healthDuring(server.url, async () => {
        streams = await streamSessions(server.url, token, { sessions: 50, seconds: 30 });
      });
      console.log(`50 sessions × 30 s: /health ${showLatency(latency)}`);
      expect(recordingProblems(server.dataDir, streams!)).toEqual([]);
    },
    long,
  );

  it(
    "refuses zip bombs and reads screenshots while a live session records every frame",
    async () => {
      const bomb = zipBombDocx(true);
      const png = screenshotPng();
      let storm: StormResult | undefined;
      let streams;
      const latency = await healthDuring(server.url, async () => {
        streams = await streamSessions(server.url, token, {
          sessions: 1,
          seconds: 5,
          during: async (live) => {
            storm = await uploadStorm(server.url, token, live, bomb, png);
          },
        });
      });
      console.log(
        `20 bombs + 20 screenshots during a live session: /health ${showLatency(latency)}`,
      );
      expect(storm!.bombs.map((b) => b.status)).toEqual(Array(20).fill(413));
      expect(storm!.bombs[0]!.body).toEqual({
        error: { code: "too_large", message: "That file is too large." },
      });
      expect(storm!.screenshots).toEqual(Array(20).fill(202));
      expect(recordingProblems(server.dataDir, streams!)).toEqual([]);
    },
    long,
  );
});
