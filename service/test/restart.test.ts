import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, expect, it } from "vitest";
import { buildService } from "../src/app.js";
import { createUser } from "../src/auth/users.js";
import { LiveClient } from "./helpers/live-client.js";

const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-restart-test-"));
afterAll(() => fs.rmSync(dataDir, { recursive: true, force: true }));

async function run<T>(fn: (url: string) => Promise<T>): Promise<T> {
  const service = await buildService({ dataDir, pace: 20 });
  try {
    return await fn(await service.listen("127.0.0.1", 0));
  } finally {
    await service.close();
  }
}

const call = async (url: string, p: string, token?: string, body?: unknown) => {
  const res = await fetch(url + p, {
    method: body === undefined ? "GET" : "POST",
    headers: {
      "content-type": "application/json",
      ...(token ? { authorization: `Bearer ${token}` } : {}),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return (await res.json()) as Record<string, unknown>;
};

async function answerOnce(url: string, token: string, id: string, question: string) {
  const { ticket } = await call(url, `/v1/sessions/${id}/live-ticket`, token, {});
  const c = await LiveClient.connect(url, id, ticket as string);
  c.send("session.start", { settings: {} });
  c.send("answer.request", { question_text: question });
  await c.waitFor("answer.completed");
  c.close();
  await c.closed;
}

it("keeps a session's earlier answers and its sign-ins across a restart", async () => {
  const { token, id } = await run(async (url) => {
    const db = (await import("better-sqlite3")).default(path.join(dataDir, "mirel.sqlite3"));
    await createUser(db, {
      email: "ann@example.com",
      password: "correct horse battery",
      verified: true,
      now: Date.now(),
    });
    db.close();
    const login = await call(url, "/v1/auth/login", undefined, {
      email: "ann@example.com",
      password: "correct horse battery",
    });
    const token = login.access_token as string;
    const session = await call(url, "/v1/sessions", token, { title: "t", type: "interview" });
    await answerOnce(url, token, session.id as string, "What is a mutex?");
    return { token, id: session.id as string };
  });
  await run(async (url) => {
    await answerOnce(url, token, id, "What is a semaphore?");
    const session = await call(url, `/v1/sessions/${id}`, token);
    const answers = session.answers as { answer_id: string; answer: { question: string } }[];
    expect(answers.map((a) => a.answer.question)).toEqual([
      "What is a mutex?",
      "What is a semaphore?",
    ]);
    expect(new Set(answers.map((a) => a.answer_id)).size).toBe(2);
  });
});
