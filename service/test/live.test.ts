import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { LiveClient } from "./helpers/live-client.js";
import { startService, type TestService } from "./helpers/service.js";
import { liveTicket, newSession as createSession, openLive } from "./helpers/sessions.js";

let svc: TestService;
let token: string;

beforeAll(async () => {
  svc = await startService({ realClock: true, pace: 10 });
  token = await svc.user();
});
afterAll(() => svc.close());

const newSession = (body: Record<string, unknown> = {}) => createSession(svc, token, body);
const ticket = (id: string, t = token) => liveTicket(svc, t, id);
const open = (id: string, settings: Record<string, unknown> = {}) =>
  openLive(svc, token, id, settings);

describe("live tickets", () => {
  it("work once: a reused ticket is refused with 4001", async () => {
    const id = await newSession();
    const { ticket: t } = (await ticket(id)).body;
    const first = await LiveClient.connect(svc.url, id, t);
    const second = await LiveClient.connect(svc.url, id, t);
    expect((await second.closed).code).toBe(4001);
    first.close();
  });

  it.each([
    ["a made-up ticket", async () => "not-a-ticket", 4001],
    ["another session's ticket", async () => (await ticket(await newSession())).body.ticket, 4003],
  ])("refuse %s", async (_name, make, code) => {
    const id = await newSession();
    const client = await LiveClient.connect(svc.url, id, await make());
    expect((await client.closed).code).toBe(code);
  });

  it.each([
    ["https://evil.example", 4003],
    ["mirel://app", null],
  ])("from a page of origin %s close with %s", async (origin, code) => {
    const id = await newSession();
    const c = await LiveClient.connect(svc.url, id, (await ticket(id)).body.ticket, origin);
    if (code) expect((await c.closed).code).toBe(code);
    else {
      c.send("session.start", { settings: {} });
      await c.waitFor("session.started");
      c.close();
    }
  });

  it("are issued for a bodiless POST that says it is JSON, while bad JSON stays refused", async () => {
    const id = await newSession();
    const post = (body?: string) =>
      fetch(`${svc.url}/v1/sessions/${id}/live-ticket`, {
        method: "POST",
        headers: { authorization: `Bearer ${token}`, "content-type": "application/json" },
        body,
      });
    const empty = await post();
    expect(empty.status).toBe(200);
    expect(typeof ((await empty.json()) as { ticket: unknown }).ticket).toBe("string");
    expect((await post("{nope")).status).toBe(400);
  });

  it("are refused with 409 session_ended once the session ended", async () => {
    const id = await newSession();
    expect((await svc.api(`/v1/sessions/${id}/end`, { token, method: "POST" })).status).toBe(200);
    const res = await ticket(id);
    expect(res.status).toBe(409);
    expect(res.body).toMatchObject({ detail: { code: "session_ended", session_id: id } });
  });

  it("are not handed out for another user's session", async () => {
    const id = await newSession();
    const other = await svc.user();
    expect((await ticket(id, other)).status).toBe(404);
  });
});

describe("live socket", () => {
  it("answers session.start with session.started, saying it is a development service, and both providers in mock", async () => {
    const id = await newSession({ auto_answer: false, length: "short" });
    const c = await open(id, { style: "concise", coding_language: "go" });
    await c.waitFor("provider.status", (e) => e.data.provider === "llm");
    const started = c.events.find((e) => e.type === "session.started")!;
    expect(started.v).toBe(1);
    expect(started.data).toEqual({
      state: "listening",
      settings: {
        auto_answer: false,
        length: "short",
        style: "concise",
        response_timing: "balanced",
        thinking: "off",
        coding_language: "go",
      },
      development: true,
    });
    const providers = c.events.filter((e) => e.type === "provider.status").map((e) => e.data);
    expect(providers).toEqual([
      expect.objectContaining({ provider: "stt", state: "mock" }),
      expect.objectContaining({ provider: "llm", state: "mock" }),
    ]);
    c.close();
  });

  it("refuses messages before session.start and malformed ones", async () => {
    const id = await newSession();
    const c = await LiveClient.connect(svc.url, id, (await ticket(id)).body.ticket);
    c.send("answer.request");
    c.ws.send("{not json");
    c.send("session.start", { settings: {} });
    c.send("chat.message", { text: "   " });
    const err = await c.waitFor("error", (e) => String(e.data.message).startsWith("chat.message"));
    expect(err.data.code).toBe("invalid_event");
    expect(c.events.filter((e) => e.type === "error").map((e) => e.data.code)).toEqual([
      "not_started",
      "invalid_event",
      "invalid_event",
    ]);
    c.close();
  });

  it("pauses and resumes", async () => {
    const id = await newSession();
    const c = await open(id);
    c.send("session.pause");
    expect((await c.waitFor("session.paused")).data.state).toBe("paused");
    c.send("session.resume");
    expect((await c.waitFor("session.resumed")).data.state).toBe("listening");
    c.close();
  });

  it("ends with session.ended and close 1000 after session.end", async () => {
    const id = await newSession();
    const c = await open(id);
    c.send("session.end");
    await c.waitFor("session.ended");
    expect((await c.closed).code).toBe(1000);
    const got = await svc.api<{ status: string }>(`/v1/sessions/${id}`, { token });
    expect(got.body.status).toBe("ended");
  });

  it("closes with 4009 when the session is ended over HTTP", async () => {
    const id = await newSession();
    const c = await open(id);
    await svc.api(`/v1/sessions/${id}/end`, { token, method: "POST" });
    expect((await c.closed).code).toBe(4009);
    expect(c.types()).toContain("session.ended");
  });

  it("ends the first socket with 4009 when a second one opens", async () => {
    const id = await newSession();
    const first = await open(id);
    const second = await open(id);
    expect((await first.closed).code).toBe(4009);
    second.send("session.pause");
    await second.waitFor("session.paused");
    second.close();
  });

  it("records each channel's audio byte for byte as 16 kHz mono WAV", async () => {
    const fs = await import("node:fs");
    const path = await import("node:path");
    const id = await newSession();
    const c = await open(id);
    const blocks = [0, 1, 2, 3].map((k) => {
      const pcm = new Uint8Array(1600);
      for (let i = 0; i < pcm.length; i++) pcm[i] = (i * 7 + k * 13) & 0xff;
      return pcm;
    });
    blocks.forEach((b, i) => c.sendAudio(i % 2, b));
    c.sendAudio(7, new Uint8Array(10)); // unknown channel: dropped
    c.send("session.end");
    await c.closed;
    for (const [channel, file] of [
      [0, "mic.wav"],
      [1, "system.wav"],
    ] as const) {
      const wav = fs.readFileSync(path.join(svc.dataDir, "audio", id, file));
      expect(wav.subarray(0, 4).toString()).toBe("RIFF");
      expect(wav.readUInt32LE(24)).toBe(16000);
      expect(wav.readUInt16LE(22)).toBe(1);
      const sent = Buffer.concat(blocks.filter((_, i) => i % 2 === channel));
      expect(wav.readUInt32LE(40)).toBe(sent.length);
      expect(wav.subarray(44).equals(sent)).toBe(true);
    }
  });

  it("reports speech on a channel from its level", async () => {
    const id = await newSession();
    const c = await open(id);
    const loud = new Uint8Array(1600);
    const view = new DataView(loud.buffer);
    for (let i = 0; i < 800; i++) view.setInt16(i * 2, i % 2 ? 8000 : -8000, true);
    const quiet = new Uint8Array(1600);
    for (let i = 0; i < 3; i++) c.sendAudio(1, loud);
    await c.waitFor("audio.system_status", (e) => e.data.state === "speaking");
    await c.waitFor("state.changed", (e) => e.data.state === "speech_detected");
    for (let i = 0; i < 13; i++) c.sendAudio(1, quiet);
    await c.waitFor("audio.system_status", (e) => e.data.state === "listening");
    c.close();
  });
});

describe("answers on request", () => {
  it("streams a manual answer and cancels with the right reasons", async () => {
    const id = await newSession({ auto_answer: false });
    const c = await open(id);
    c.send("answer.request", { question_text: "What is a mutex?", size: "short" });
    const q = await c.waitFor("question.detected");
    expect(q.data).toMatchObject({ text: "What is a mutex?", source: "manual" });
    const started = await c.waitFor("answer.started");
    expect(started.data).toMatchObject({
      question_id: q.data.question_id,
      size: "short",
      source: "manual",
    });
    c.send("answer.stop");
    const cancelled = await c.waitFor("answer.cancelled");
    expect(cancelled.data).toEqual({ answer_id: started.data.answer_id, reason: "stopped" });

    const mark = c.events.length;
    c.send("answer.request", {});
    const again = await c.waitFor("answer.started", () => true, mark);
    c.send("answer.request", { question_text: "What is a semaphore?" });
    const superseded = await c.waitFor("answer.cancelled", () => true, mark);
    expect(superseded.data).toEqual({ answer_id: again.data.answer_id, reason: "superseded" });
    const latest = await c.waitFor(
      "answer.started",
      (e) => e.data.answer_id !== again.data.answer_id,
      mark,
    );
    c.send("answer.clear");
    const cleared = await c.waitFor(
      "answer.cancelled",
      (e) => e.data.answer_id === latest.data.answer_id,
    );
    expect(cleared.data.reason).toBe("cleared");
    expect(
      c.events
        .slice(mark)
        .some(
          (e) =>
            e.type === "answer.chunk" &&
            e.data.answer_id === again.data.answer_id &&
            c.events.indexOf(e) > c.events.indexOf(superseded),
        ),
    ).toBe(false);
    c.close();
  });

  it("answers chat messages with source chat", async () => {
    const id = await newSession();
    const c = await open(id);
    c.send("chat.message", { text: "How should I explain a gap in my resume?" });
    const started = await c.waitFor("answer.started");
    expect(started.data).toMatchObject({ source: "chat", question_id: "" });
    const done = await c.waitFor("answer.completed");
    expect((done.data.answer as { direct_answer: string }).direct_answer.length).toBeGreaterThan(
      20,
    );
    c.close();
  });

  it("cancels the answer being written when the session ends", async () => {
    const id = await newSession();
    const c = await open(id);
    c.send("answer.request", { question_text: "Tell me about yourself." });
    const started = await c.waitFor("answer.started");
    c.send("session.end");
    const cancelled = await c.waitFor("answer.cancelled");
    expect(cancelled.data).toEqual({ answer_id: started.data.answer_id, reason: "session_ended" });
    expect(c.types().indexOf("answer.cancelled")).toBeLessThan(c.types().indexOf("session.ended"));
    await c.closed;
  });
});

describe("screenshots", () => {
  const png = Buffer.from(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
    "base64",
  );
  const upload = (id: string, bytes: Buffer, field = "image") => {
    const form = new FormData();
    form.append(field, new Blob([new Uint8Array(bytes)], { type: "image/png" }), "screenshot.png");
    return svc.api(`/v1/sessions/${id}/screenshots`, { token, body: form });
  };

  it("raise the question 📷 Screenshot and an answer with source screenshot", async () => {
    const id = await newSession();
    const c = await open(id);
    expect((await upload(id, png)).status).toBe(202);
    const q = await c.waitFor("question.detected");
    expect(q.data).toMatchObject({ text: "📷 Screenshot", source: "screenshot" });
    const started = await c.waitFor("answer.started");
    expect(started.data).toMatchObject({ question_id: q.data.question_id, source: "screenshot" });
    await c.waitFor("answer.completed");
    c.close();
  });

  it.each([
    ["a file that is not an image", Buffer.from("hello"), "image", 415],
    ["the wrong field", png, "file", 422],
  ])("refuse %s", async (_n, bytes, field, status) => {
    const id = await newSession();
    const c = await open(id);
    expect((await upload(id, bytes, field)).status).toBe(status);
    c.close();
  });

  it("need a connected live session", async () => {
    const id = await newSession();
    const res = await upload(id, png);
    expect(res.status).toBe(409);
  });
});
