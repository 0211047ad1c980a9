import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { LiveClient } from "./helpers/live-client.js";
import { startService, type TestService } from "./helpers/service.js";

let svc: TestService;
let token: string;
beforeAll(async () => {
  svc = await startService({ realClock: true, pace: 20 });
  token = await svc.user();
});
afterAll(() => svc.close());

async function live(body: Record<string, unknown> = {}) {
  const s = await svc.api<{ id: string }>("/v1/sessions", {
    token,
    body: { title: "t", type: "coding", ...body },
  });
  const t = (
    await svc.api<{ ticket: string }>(`/v1/sessions/${s.body.id}/live-ticket`, {
      token,
      method: "POST",
    })
  ).body.ticket;
  const c = await LiveClient.connect(svc.url, s.body.id, t);
  c.send("session.start", { settings: {} });
  await c.waitFor("session.started");
  return { id: s.body.id, c };
}

describe("answer tools", () => {
  it("rate answers, explain code answers aloud and refuse the rest", async () => {
    const { id, c } = await live();
    c.send("answer.request", { question_text: "Write a function that checks balanced brackets." });
    const coding = await c.waitFor("answer.completed");
    c.send("answer.request", { question_text: "Why do you want to work here?" });
    const plain = await c.waitFor(
      "answer.completed",
      (e) => e.data.answer_id !== coding.data.answer_id,
    );
    const base = `/v1/sessions/${id}/answers`;
    const rate = (answerId: unknown, body: unknown) =>
      svc.api(`${base}/${String(answerId)}/feedback`, { token, method: "PUT", body });
    expect((await rate(coding.data.answer_id, { rating: "down", reason: "too_long" })).status).toBe(
      200,
    );
    expect((await rate(coding.data.answer_id, { rating: "up", reason: "too_long" })).status).toBe(
      422,
    );
    expect((await rate(coding.data.answer_id, { rating: null, reason: null })).status).toBe(200);
    expect((await rate("a-999", { rating: "up", reason: null })).status).toBe(404);

    const walk = await svc.api<{ commentary: string[] }>(
      `${base}/${String(coding.data.answer_id)}/walkthrough`,
      {
        token,
        method: "POST",
      },
    );
    expect(walk.body).toMatchObject({
      intuition: expect.any(String),
      complexity_defense: expect.any(String),
    });
    expect(walk.body.commentary).toHaveLength(3);
    const none = await svc.api(`${base}/${String(plain.data.answer_id)}/walkthrough`, {
      token,
      method: "POST",
    });
    expect(none.status).toBe(422);

    const session = await svc.api<{ answers: { rating: string | null }[]; questions: unknown[] }>(
      `/v1/sessions/${id}`,
      { token },
    );
    expect(session.body.answers).toHaveLength(2);
    expect(session.body.questions).toHaveLength(2);
    c.close();
  });

  it("build Defense Cards from notes and from files", async () => {
    const { id, c } = await live();
    const notes = "One Postgres database behind a single API server, with Redis as a cache.";
    const card = await svc.api<Record<string, unknown[]>>(`/v1/sessions/${id}/defense`, {
      token,
      body: { notes },
    });
    expect(card.body.spofs!.length).toBeGreaterThan(0);
    expect(card.body.follow_ups).toHaveLength(3);
    const form = new FormData();
    form.append("file", new Blob([notes]), "design.md");
    form.append("notes", "");
    const fromFile = await svc.api<Record<string, unknown[]>>(`/v1/sessions/${id}/defense-file`, {
      token,
      body: form,
    });
    expect(fromFile.body).toEqual(card.body);
    const tooShort = await svc.api(`/v1/sessions/${id}/defense`, { token, body: { notes: "db" } });
    expect(tooShort.status).toBe(422);
    c.close();
  });

  it("share a read-only companion link until it is stopped", async () => {
    const { id, c } = await live();
    const made = await svc.api<{ code: string }>(`/v1/sessions/${id}/companion`, {
      token,
      method: "POST",
    });
    expect((await svc.api(`/v1/companion/${made.body.code}`)).status).toBe(200);
    expect(
      (await svc.api(`/v1/sessions/${id}/companion`, { token, method: "DELETE" })).status,
    ).toBe(204);
    expect((await svc.api(`/v1/companion/${made.body.code}`)).status).toBe(404);
    c.close();
  });
});

describe("saved setups", () => {
  it("are created, counted by sessions, updated and deleted", async () => {
    const made = await svc.api<{ id: string; session_count: number }>("/v1/workspaces", {
      token,
      body: {
        name: "Acme — SRE",
        role: "SRE",
        session_type: "interview",
        length: "short",
        document_ids: [],
      },
    });
    expect(made.status).toBe(201);
    await svc.api("/v1/sessions", {
      token,
      body: { title: "t", type: "interview", workspace_id: made.body.id },
    });
    const list = await svc.api<{ items: { id: string; session_count: number }[] }>(
      "/v1/workspaces",
      { token },
    );
    expect(list.body.items.find((w) => w.id === made.body.id)?.session_count).toBe(1);
    const updated = await svc.api<{ style: string; session_count: number }>(
      `/v1/workspaces/${made.body.id}`,
      {
        token,
        method: "PUT",
        body: { name: "Acme — SRE", style: "story" },
      },
    );
    expect(updated.body).toMatchObject({ style: "story", session_count: 1 });
    expect((await svc.api("/v1/workspaces", { token, body: { name: "" } })).status).toBe(422);
    expect(
      (await svc.api(`/v1/workspaces/${made.body.id}`, { token, method: "DELETE" })).status,
    ).toBe(204);
  });
});

describe("ready check", () => {
  it("lists checks for the signed-in user", async () => {
    const res = await svc.api<{ checks: { id: string; status: string }[] }>(
      "/v1/preflight?app_version=0.1.59",
      { token },
    );
    expect(res.body.checks.map((c) => c.id)).toEqual(
      expect.arrayContaining(["account", "transcription", "answers", "app_version"]),
    );
    expect(res.body.checks.every((c) => c.status === "ok")).toBe(true);
    expect((await svc.api("/v1/preflight")).status).toBe(401);
  });
});

describe("mock interviews", () => {
  it("ask questions, follow up on thin answers and sum the round up", async () => {
    const s = await svc.api<{ id: string; auto_answer: boolean }>("/v1/sessions", {
      token,
      body: {
        title: "Mock",
        type: "mock",
        mock: { interview_type: "behavioral", duration_minutes: 10, persona: "recruiter" },
      },
    });
    expect(s.body.auto_answer).toBe(false);
    const t = (
      await svc.api<{ ticket: string }>(`/v1/sessions/${s.body.id}/live-ticket`, {
        token,
        method: "POST",
      })
    ).body.ticket;
    const c = await LiveClient.connect(svc.url, s.body.id, t);
    c.send("session.start", { settings: {} });
    await c.waitFor("mock.say", (e) => e.data.kind === "smalltalk");
    const first = await c.waitFor("mock.question");
    expect(first.data).toMatchObject({
      index: 1,
      total: 3,
      is_follow_up: false,
      speaker: { persona: "recruiter" },
    });
    c.send("mock.answer", { text: "I fixed it." });
    await c.waitFor("mock.thinking");
    const follow = await c.waitFor("mock.question", (e) => e.data.is_follow_up === true);
    expect(follow.data.index).toBe(1);
    c.send("mock.next");
    await c.waitFor("mock.question", (e) => e.data.index === 2);
    c.send("mock.next");
    await c.waitFor("mock.question", (e) => e.data.index === 3);
    c.send("mock.next");
    const summary = await c.waitFor("mock.completed");
    expect(summary.data).toMatchObject({ questions_total: 3, questions_answered: 1 });
    c.close();
  });

  it("are refused on other sessions", async () => {
    const { c } = await live();
    c.send("mock.next");
    expect((await c.waitFor("error")).data.message).toMatch(/^mock\.next/);
    c.close();
  });
});
