import { execFileSync } from "node:child_process";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { SpeechConfig } from "../src/speech/config.js";
import type { LiveClient } from "./helpers/live-client.js";
import { startService, type TestService } from "./helpers/service.js";
import { newSession, openLive } from "./helpers/sessions.js";
import { asrWorker, silence, synthesize, tone, wordErrorRate } from "./helpers/speech.js";
import { waitUntil } from "./helpers/wait.js";

let svc: TestService;
let token: string;

beforeAll(async () => {
  svc = await startService({
    realClock: true,
    pace: 10,
    speech: { engine: "pocketsphinx", worker: asrWorker() },
  });
  token = await svc.user();
});
afterAll(() => svc.close());

/** Plays `pcm` on a channel in 50 ms blocks, at twice the speed it was spoken. */
async function play(client: LiveClient, channel: number, pcm: Buffer) {
  for (let at = 0; at < pcm.length; at += 1600) {
    client.sendAudio(channel, pcm.subarray(at, at + 1600));
    await new Promise((r) => setTimeout(r, 25));
  }
}

const finals = (c: LiveClient) => c.events.filter((e) => e.type === "transcript.final");
const sttStatus = (c: LiveClient, from = 0) =>
  c.events.slice(from).filter((e) => e.type === "provider.status" && e.data.provider === "stt");

/** The process ids of this test process's mirel-asr workers. */
function workerPids(): number[] {
  const out = execFileSync("ps", ["-o", "pid=,comm=", "--ppid", String(process.pid)], {
    encoding: "utf8",
  });
  return out
    .split("\n")
    .filter((l) => l.trim().endsWith("mirel-asr"))
    .map((l) => Number(l.trim().split(/\s+/)[0]));
}

describe("live speech recognition", () => {
  it("turns the other party's questions into the interviewer's finals, and a tone on the mic into nothing", async () => {
    const questions = [
      "Tell me about a time you had to deal with a difficult customer.",
      "Why do you want to work for our company?",
    ];
    const id = await newSession(svc, token);
    const c = await openLive(svc, token, id);
    expect(sttStatus(c)[0]!.data).toEqual({
      provider: "stt",
      state: "ready",
      detail: "Offline speech recognition (PocketSphinx, US English)",
    });
    // The developer replay is still offered with a real recogniser.
    expect(c.events.find((e) => e.type === "session.started")?.data.development).toBe(true);
    for (const [i, question] of questions.entries()) {
      await Promise.all([
        play(c, 1, Buffer.concat([silence(300), synthesize(question), silence(1200)])),
        play(c, 0, tone(2000)),
      ]);
      await c.waitFor("transcript.final", () => finals(c).length > i);
    }
    const turns = finals(c).map((e) => e.data);
    expect(turns.map((t) => t.speaker)).toEqual(["interviewer", "interviewer"]);
    turns.forEach((t, i) =>
      expect(wordErrorRate(questions[i]!, t.text as string), t.text as string).toBeLessThan(0.35),
    );
    // Each final closes the turn its partials opened; turns follow one another in time.
    for (const t of turns) {
      const partials = c.events.filter(
        (e) => e.type === "transcript.partial" && e.data.turn_id === t.turn_id,
      );
      expect(partials.length).toBeGreaterThan(0);
      expect(partials.every((p) => p.data.speaker === "interviewer")).toBe(true);
      expect(t.start_ms as number).toBeLessThan(t.end_ms as number);
    }
    expect(turns[0]!.end_ms as number).toBeLessThanOrEqual(turns[1]!.start_ms as number);
    c.send("session.end");
    await c.closed;
  });

  it("restarts a worker that dies and says so, then carries on", async () => {
    const id = await newSession(svc, token);
    const c = await openLive(svc, token, id);
    await play(c, 1, silence(500));
    await waitUntil(() => workerPids().length > 0);
    const from = c.events.length;
    for (const pid of workerPids()) process.kill(pid, "SIGKILL");
    const restarting = await c.waitFor("provider.status", (e) => e.data.provider === "stt", from);
    expect(restarting.data).toEqual({
      provider: "stt",
      state: "reconnecting",
      detail: "Speech recognition stopped unexpectedly and is restarting…",
    });
    await c.waitFor(
      "provider.status",
      (e) => e.data.provider === "stt" && e.data.state === "ready",
      from,
    );
    const question = "What is the difference between a process and a thread?";
    await play(c, 1, Buffer.concat([silence(300), synthesize(question), silence(1200)]));
    const final = await c.waitFor("transcript.final");
    expect(wordErrorRate(question, final.data.text as string)).toBeLessThan(0.35);
    c.send("session.end");
    await c.closed;
  });

  it("knows the session's terms the dictionary lacks", async () => {
    const id = await newSession(svc, token, { role: "Platform engineer: Kubernetes, Postgres" });
    const c = await openLive(svc, token, id);
    const question = "How would you deploy microservices on Kubernetes?";
    await play(c, 1, Buffer.concat([silence(300), synthesize(question), silence(1200)]));
    const final = await c.waitFor("transcript.final");
    expect(final.data.text).toMatch(/microservices.*kubernetes/);
    c.send("session.end");
    await c.closed;
  });

  it("keeps the scripted replay working beside it", async () => {
    const id = await newSession(svc, token);
    const c = await openLive(svc, token, id, { auto_answer: false });
    c.send("dev.simulate", { fixture: "meeting", speed: 10 });
    await c.waitFor("transcript.final", (e) => e.data.speaker === "other");
    c.send("session.end");
    await c.closed;
  });
});

describe("the speech provider's status", () => {
  it.each<[string, SpeechConfig, Record<string, unknown>, Record<string, unknown>]>([
    [
      "a session in another language",
      { engine: "pocketsphinx", worker: "WORKER" },
      { language: "es" },
      {
        state: "degraded",
        detail: "Offline recognition is English only — add a transcription service for Spanish",
      },
    ],
    [
      "a service without the worker",
      { engine: "pocketsphinx", worker: undefined },
      {},
      {
        state: "down",
        detail:
          "Offline speech recognition is not installed (mirel-asr was not found), so there is no live transcript.",
      },
    ],
    [
      "a worker whose model is missing, once audio comes",
      { engine: "pocketsphinx", worker: "WORKER", args: ["--model", "/nonexistent/en-us"] },
      {},
      {
        state: "down",
        detail:
          "Speech recognition stopped and could not be restarted: The US English speech model could not be loaded from /nonexistent/en-us.",
      },
    ],
    ["replays only", { engine: "mock" }, {}, { state: "mock" }],
  ])("says so for %s", async (_name, speech, session, expected) => {
    const own = await startService({
      realClock: true,
      speech:
        speech.engine === "pocketsphinx" && speech.worker
          ? { ...speech, worker: asrWorker() }
          : speech,
    });
    try {
      const t = await own.user();
      const c = await openLive(own, t, await newSession(own, t, session));
      await play(c, 1, silence(200));
      const last = () => sttStatus(c).at(-1)?.data;
      await waitUntil(() => last()?.state === expected.state);
      expect(last()).toMatchObject(expected);
      c.close();
    } finally {
      await own.close();
    }
  });
});
