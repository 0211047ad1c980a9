import fs from "node:fs";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startService, type TestService } from "./helpers/service.js";
import { LiveClient } from "./helpers/live-client.js";
import { liveTicket, newSession, openLive } from "./helpers/sessions.js";
import { waitUntil } from "./helpers/wait.js";

let svc: TestService;
let token: string;

beforeAll(async () => {
  svc = await startService({ realClock: true, pace: 10, liveGraceMs: 2000, liveHeartbeatMs: 300 });
  token = await svc.user();
});
afterAll(() => svc.close());

/** Files of the data folder this process holds open. */
const openDataFiles = () =>
  fs
    .readdirSync("/proc/self/fd")
    .map((fd) => {
      try {
        return fs.readlinkSync(`/proc/self/fd/${fd}`);
      } catch {
        return "";
      }
    })
    .filter((target) => target.startsWith(path.join(svc.dataDir, "audio")));

const block = (seed: number) => Uint8Array.from({ length: 640 }, (_, i) => (i * 3 + seed) & 0xff);

describe("a live socket that goes away", () => {
  it("closes the recordings at once and lets the session go after the grace period", async () => {
    const id = await newSession(svc, token);
    const first = await openLive(svc, token, id);
    first.sendAudio(0, block(1));
    first.sendAudio(1, block(2));
    first.send("session.pause");
    await first.waitFor("session.paused");
    const live = svc.ctx.live.get(id);
    expect(openDataFiles()).toHaveLength(2);

    // A reconnect within the grace period resumes the same session and the same files.
    first.close();
    await first.closed;
    await waitUntil(() => openDataFiles().length === 0);
    const second = await openLive(svc, token, id);
    expect(svc.ctx.live.get(id)).toBe(live);
    second.sendAudio(0, block(3));
    second.send("session.pause");
    await second.waitFor("session.paused");
    second.close();
    await second.closed;

    // No reconnect: the session leaves, nothing stays open, the files are complete.
    await waitUntil(() => svc.ctx.live.get(id) === undefined);
    expect(openDataFiles()).toHaveLength(0);
    const mic = fs.readFileSync(path.join(svc.dataDir, "audio", id, "mic.wav"));
    const sent = Buffer.concat([block(1), block(3)]);
    expect(mic.readUInt32LE(4)).toBe(36 + sent.length);
    expect(mic.readUInt32LE(40)).toBe(sent.length);
    expect(mic.subarray(44).equals(sent)).toBe(true);

    // The session itself goes on: a later socket starts a fresh live side on the same files.
    const third = await openLive(svc, token, id);
    expect(svc.ctx.live.get(id)).not.toBe(live);
    third.sendAudio(0, block(4));
    third.send("session.end");
    await third.closed;
    const after = fs.readFileSync(path.join(svc.dataDir, "audio", id, "mic.wav"));
    expect(after.subarray(44).equals(Buffer.concat([sent, block(4)]))).toBe(true);
    expect(svc.ctx.live.get(id)).toBeUndefined();
  });

  it("is noticed when the peer stops answering pings, and an answering one stays", async () => {
    const id = await newSession(svc, token);
    const ticket = (await liveTicket(svc, token, id)).body.ticket;
    const silent = await LiveClient.connect(svc.url, id, ticket, undefined, { answerPings: false });
    silent.send("session.start", { settings: {} });
    await silent.waitFor("session.started");
    const answering = await openLive(svc, token, await newSession(svc, token));
    await silent.closed;
    await waitUntil(() => svc.ctx.live.get(id) === undefined);
    answering.send("session.pause");
    await answering.waitFor("session.paused");
    answering.close();
  });
});
