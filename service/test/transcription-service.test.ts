// The user's own transcription service, played by a stand-in that speaks its protocol.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { remoteStt } from "../src/speech/remote-config.js";
import { logLines, secrets } from "./helpers/log-watch.js";
import type { LiveClient } from "./helpers/live-client.js";
import { startService, type TestService } from "./helpers/service.js";
import { newSession, openLive } from "./helpers/sessions.js";
import { asrWorker, silence, synthesize, wordErrorRate } from "./helpers/speech.js";

type Mode = "transcribe" | 401 | 500 | "hang";

interface Received {
  authorization: string | undefined;
  fields: Record<string, string>;
  file: Buffer;
}

/** An OpenAI-compatible transcription endpoint that answers as `mode` says. */
async function standIn() {
  const received: Received[] = [];
  const state = { mode: "transcribe" as Mode };
  const server = http.createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      void (async () => {
        const form = await new Request("http://stand-in/", {
          method: "POST",
          headers: { "content-type": req.headers["content-type"] ?? "" },
          body: Buffer.concat(chunks),
        }).formData();
        const fields: Record<string, string> = {};
        let file = Buffer.alloc(0);
        for (const [name, value] of form)
          if (typeof value === "string") fields[name] = value;
          else file = Buffer.from(await value.arrayBuffer());
        received.push({ authorization: req.headers.authorization, fields, file });
        if (req.url !== "/v1/audio/transcriptions") return res.writeHead(404).end();
        if (state.mode === "hang") return; // answers nothing until the test ends
        if (typeof state.mode === "number")
          // Real services quote the key back in their errors; none of it may go further.
          return res
            .writeHead(state.mode, { "content-type": "application/json" })
            .end(JSON.stringify({ error: { message: `Incorrect API key provided: ${key}` } }));
        res
          .writeHead(200, { "content-type": "application/json" })
          .end(JSON.stringify({ text: " From the transcription service. " }));
      })();
    });
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  const { port } = server.address() as { port: number };
  return {
    url: `http://127.0.0.1:${port}`,
    received,
    state,
    close: () => {
      server.closeAllConnections();
      return new Promise<void>((r) => server.close(() => r()));
    },
  };
}

const key = "sk-stand-in-0123456789abcdef";
const question = "How would you deploy microservices on Kubernetes?";
let stt: Awaited<ReturnType<typeof standIn>>;
let svc: TestService;
let token: string;
let keyDir: string;

beforeAll(async () => {
  secrets.add(key);
  stt = await standIn();
  keyDir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-stt-key-"));
  fs.writeFileSync(path.join(keyDir, "key"), `${key}\n`, { mode: 0o600 });
  svc = await startService({
    realClock: true,
    speech: {
      engine: "pocketsphinx",
      worker: asrWorker(),
      remote: remoteStt({
        url: stt.url,
        model: "whisper-stand-in",
        keyFile: path.join(keyDir, "key"),
        dataDir: keyDir,
        timeoutMs: 3000,
      }),
    },
  });
  token = await svc.user();
});
afterAll(async () => {
  await svc.close();
  await stt.close();
  fs.rmSync(keyDir, { recursive: true, force: true });
});

/** Plays `pcm` on a channel in 50 ms blocks, at twice the speed it was spoken. */
async function play(client: LiveClient, channel: number, pcm: Buffer) {
  for (let at = 0; at < pcm.length; at += 1600) {
    client.sendAudio(channel, pcm.subarray(at, at + 1600));
    await new Promise((r) => setTimeout(r, 25));
  }
}

const sttStatus = (c: LiveClient) =>
  c.events.filter((e) => e.type === "provider.status" && e.data.provider === "stt");

const offline = ", so this part of the transcript comes from offline recognition";

describe("a transcription service of the user's own", () => {
  it.each<[string, Mode, string, Record<string, unknown>]>([
    [
      "writes the finals when it answers",
      "transcribe",
      "en",
      {
        state: "ready",
        detail: expect.stringMatching(
          /^Your transcription service at 127\.0\.0\.1:\d+ \(whisper-stand-in\), with offline recognition meanwhile$/,
        ),
      },
    ],
    ["writes them for a session in Spanish too", "transcribe", "es", { state: "ready" }],
    [
      "leaves the offline final when it refuses the key",
      401,
      "en",
      {
        state: "degraded",
        detail: `The transcription service refused the key (HTTP 401)${offline}.`,
      },
    ],
    [
      "leaves the offline final when it fails",
      500,
      "en",
      { state: "degraded", detail: `The transcription service failed (HTTP 500)${offline}.` },
    ],
    [
      "leaves the offline final when it is too slow",
      "hang",
      "es",
      {
        state: "degraded",
        detail: `The transcription service took longer than 3 s${offline}, which knows only English.`,
      },
    ],
  ])("%s", async (_name, mode, language, status) => {
    stt.state.mode = mode;
    const from = stt.received.length;
    const id = await newSession(svc, token, {
      role: "Platform engineer: Kubernetes, Postgres",
      language,
    });
    const c = await openLive(svc, token, id);
    await play(c, 1, Buffer.concat([silence(300), synthesize(question), silence(1200)]));
    const final = await c.waitFor("transcript.final");

    // The recogniser's words showed first, on the same turn.
    const partials = c.events.filter(
      (e) => e.type === "transcript.partial" && e.data.turn_id === final.data.turn_id,
    );
    expect(partials.length).toBeGreaterThan(0);
    if (mode === "transcribe") expect(final.data.text).toBe("From the transcription service.");
    else expect(wordErrorRate(question, final.data.text as string)).toBeLessThan(0.35);
    expect(sttStatus(c).at(-1)?.data).toMatchObject(status);

    // One request: the utterance as a WAV file, the model, language, vocabulary and key.
    const sent = stt.received.slice(from);
    expect(sent).toHaveLength(1);
    const { authorization, fields, file } = sent[0]!;
    expect(authorization).toBe(`Bearer ${key}`);
    expect(fields).toMatchObject({ model: "whisper-stand-in", language, response_format: "json" });
    expect(fields.prompt).toMatch(/kubernetes/);
    expect(file.subarray(0, 4).toString("ascii")).toBe("RIFF");
    expect(file.readUInt32LE(24)).toBe(16000);
    const seconds = (file.length - 44) / 32000;
    expect(seconds).toBeGreaterThan(1);
    expect(seconds).toBeLessThan(10);

    // Neither the key nor what the service said back reaches the page or the log.
    expect(JSON.stringify(c.events)).not.toContain(key);
    expect(logLines.join("\n")).not.toContain("Incorrect API key");
    c.send("session.end");
    await c.closed;
  });
});

describe("naming the transcription service", () => {
  const dir = () => {
    const d = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-stt-config-"));
    dirs.push(d);
    return d;
  };
  const dirs: string[] = [];
  afterAll(() => dirs.forEach((d) => fs.rmSync(d, { recursive: true, force: true })));

  it.each<[string, { url: string; path?: string }, string]>([
    [
      "a base address",
      { url: "https://stt.example.com" },
      "https://stt.example.com/v1/audio/transcriptions",
    ],
    [
      "one that ends in /v1",
      { url: "https://api.example.com/v1/" },
      "https://api.example.com/v1/audio/transcriptions",
    ],
    [
      "plain http on this machine",
      { url: "http://127.0.0.1:8080", path: "/inference" },
      "http://127.0.0.1:8080/inference",
    ],
    [
      "localhost",
      { url: "http://localhost:9000" },
      "http://localhost:9000/v1/audio/transcriptions",
    ],
    ["IPv6 loopback", { url: "http://[::1]:9000" }, "http://[::1]:9000/v1/audio/transcriptions"],
    [
      "a path that looks like a host",
      { url: "https://stt.example.com//evil.example" },
      "https://stt.example.com//evil.example/v1/audio/transcriptions",
    ],
  ])("accepts %s", (_name, opts, endpoint) => {
    expect(remoteStt({ ...opts, dataDir: dir() }).endpoint.href).toBe(endpoint);
  });

  it.each<[string, string, RegExp]>([
    ["plain http elsewhere", "http://stt.example.com", /must be https/],
    ["another scheme", "ftp://stt.example.com", /must be https/],
    ["a password in the address", "https://me:hunter2secret@stt.example.com", /must not carry/],
    ["a key in the query", "https://stt.example.com/?key=hunter2secret", /must not carry/],
    ["not an address", "stt.example.com hunter2secret", /is not a URL/],
  ])("refuses %s, without repeating it", (_name, url, message) => {
    let error: Error | undefined;
    try {
      remoteStt({ url, dataDir: dir() });
    } catch (e) {
      error = e as Error;
    }
    expect(error?.message).toMatch(message);
    expect(error?.message).not.toContain("hunter2secret");
  });

  it("reads the key from the named file or the data folder, only when it is private", () => {
    const data = dir();
    const opts = { url: "https://stt.example.com", dataDir: data };
    expect(remoteStt(opts).key).toBeUndefined();
    fs.writeFileSync(path.join(data, "stt-key"), "sk-from-data-folder\n", { mode: 0o600 });
    expect(remoteStt(opts).key).toBe("sk-from-data-folder");
    const named = path.join(data, "named-key");
    fs.writeFileSync(named, "sk-named-file", { mode: 0o644 });
    expect(() => remoteStt({ ...opts, keyFile: named })).toThrow(/make it private/);
    fs.chmodSync(named, 0o600);
    expect(remoteStt({ ...opts, keyFile: named }).key).toBe("sk-named-file");
    expect(() => remoteStt({ ...opts, keyFile: path.join(data, "missing") })).toThrow(
      /cannot be read/,
    );
    fs.chmodSync(path.join(data, "stt-key"), 0o640);
    expect(() => remoteStt(opts)).toThrow(/make it private/);
  });
});
