import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { docx, tinyPdf, zipBombDocx } from "./helpers/files.js";
import { LiveClient } from "./helpers/live-client.js";
import { startService, type TestService } from "./helpers/service.js";

let svc: TestService;
let token: string;
beforeAll(async () => {
  svc = await startService({ realClock: true, pace: 20 });
  token = await svc.user();
});
afterAll(() => svc.close());

const upload = (name: string, bytes: Buffer, kind = "resume") => {
  const form = new FormData();
  form.append("kind", kind);
  form.append("file", new Blob([new Uint8Array(bytes)]), name);
  return svc.api<Record<string, unknown>>("/v1/documents", { token, body: form });
};
const text = async (id: string) =>
  (await svc.api<{ text: string }>(`/v1/documents/${id}`, { token })).body.text;

describe("documents", () => {
  it.each([
    ["resume.txt", Buffer.from("Led the payments team at Acme for three years.")],
    ["resume.md", Buffer.from("# Ann\n\nLed the payments team at Acme for three years.")],
    ["resume.pdf", tinyPdf("Led the payments team at Acme for three years.")],
    [
      "resume.docx",
      docx(["Ann Example", "Led the payments team at Acme &amp; friends for three years."]),
    ],
  ])("reads the text of %s", async (name, bytes) => {
    const res = await upload(name, bytes);
    expect(res.status).toBe(201);
    expect(res.body).toMatchObject({
      kind: "resume",
      status: "ready",
      filename: name,
      title: "resume",
    });
    expect(await text(res.body.id as string)).toContain("Led the payments team at Acme");
  });

  it.each([
    ["an unsupported type", "resume.exe", Buffer.from("MZ"), 415],
    ["a PDF that isn't one", "resume.pdf", Buffer.from("hello there"), 422],
    ["a broken DOCX", "resume.docx", Buffer.from("PK not really"), 422],
    ["a file over 10 MB", "big.txt", Buffer.alloc(10 * 1024 * 1024 + 1, 97), 413],
    ["a zip bomb", "resume.docx", zipBombDocx(false), 413],
    ["a zip bomb that hides its size", "resume.docx", zipBombDocx(true), 413],
  ])("refuses %s", async (_n, name, bytes, status) => {
    const res = await upload(name, bytes);
    expect(res.status).toBe(status);
    if (status === 413)
      expect(res.body).toEqual({
        error: { code: "too_large", message: "That file is too large." },
      });
  });

  it("keeps pasted text, lists and deletes only the owner's documents", async () => {
    const short = await svc.api("/v1/documents/text", {
      token,
      body: { kind: "notes", text: "too short" },
    });
    expect(short.status).toBe(422);
    const made = await svc.api<{ id: string; title: string }>("/v1/documents/text", {
      token,
      body: {
        kind: "job_description",
        text: "We need a backend engineer who knows Go and Postgres.",
      },
    });
    expect(made.body.title).toBe("Job description");
    const other = await svc.user();
    expect(
      (await svc.api(`/v1/documents/${made.body.id}`, { token: other, method: "DELETE" })).status,
    ).toBe(404);
    const list = await svc.api<{ documents: { id: string }[] }>("/v1/documents", { token });
    expect(list.body.documents.map((d) => d.id)).toContain(made.body.id);
    expect(
      (await svc.api(`/v1/documents/${made.body.id}`, { token, method: "DELETE" })).status,
    ).toBe(204);
  });

  it("match stories from the user's notes to behavioural questions", async () => {
    const notes = await svc.api<{ id: string }>("/v1/documents/text", {
      token,
      body: {
        kind: "notes",
        text: [
          "Story: Release date clash",
          "Situation: My manager wanted to ship before the audit.",
          "Task: Agree a safe date.",
          "Action: I showed the open risks and disagreed with the plan in writing.",
          "Result: We moved the release by a week and passed the audit.",
          "Story: Mentoring",
          "Situation: A new hire struggled.",
          "Task: Help them ramp up.",
          "Action: Weekly pairing.",
          "Result: They led a feature within three months.",
          "Story: Half a story",
          "Situation: Missing the rest.",
        ].join("\n"),
      },
    });
    const id = (
      await svc.api<{ id: string }>("/v1/sessions", {
        token,
        body: { title: "t", type: "interview", document_ids: [notes.body.id], auto_answer: false },
      })
    ).body.id;
    const t = (
      await svc.api<{ ticket: string }>(`/v1/sessions/${id}/live-ticket`, { token, method: "POST" })
    ).body.ticket;
    const c = await LiveClient.connect(svc.url, id, t);
    c.send("session.start", { settings: {} });
    c.send("answer.request", {
      question_text: "Tell me about a time you disagreed with your manager.",
    });
    const q = await c.waitFor("question.detected");
    const story = await c.waitFor("story.matched");
    expect(story.data).toEqual({
      question_id: q.data.question_id,
      title: "Release date clash",
      situation: "My manager wanted to ship before the audit.",
      task: "Agree a safe date.",
      action: "I showed the open risks and disagreed with the plan in writing.",
      result: "We moved the release by a week and passed the audit.",
    });
    c.close();
  });

  it("ground answers in the session's documents", async () => {
    const doc = await svc.api<{ id: string }>("/v1/documents/text", {
      token,
      body: {
        kind: "resume",
        title: "My resume",
        text: "Built a Kafka pipeline that processed two billion events a day.\nMentored four engineers.",
      },
    });
    const session = await svc.api<{ id: string; document_ids: string[] }>("/v1/sessions", {
      token,
      body: {
        title: "t",
        type: "interview",
        document_ids: [doc.body.id, "someone-elses-or-deleted"],
      },
    });
    expect(session.body.document_ids).toEqual([doc.body.id]);
    const id = session.body.id;
    const t = (
      await svc.api<{ ticket: string }>(`/v1/sessions/${id}/live-ticket`, { token, method: "POST" })
    ).body.ticket;
    const c = await LiveClient.connect(svc.url, id, t);
    c.send("session.start", { settings: {} });
    c.send("chat.message", { text: "How did you scale your event pipeline?" });
    const done = await c.waitFor("answer.completed");
    expect(done.data.answer).toMatchObject({
      example: "Built a Kafka pipeline that processed two billion events a day.",
      context_used: ["My resume"],
      grounding: "inferred",
      sources: [{ doc_kind: "resume", document: "My resume", verified: true }],
    });
    c.close();
  });
});
