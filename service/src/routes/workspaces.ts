import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { notFound } from "../http/errors.js";
import { BodyReader } from "../http/validate.js";
import { ANSWER_LENGTHS, ANSWER_STYLES } from "../live/wire.js";

const sessionTypes = ["interview", "coding", "meeting", "assessment", "phone", "mock"] as const;

function readWorkspace(body: unknown) {
  const r = new BodyReader(body);
  const w = {
    name: r.requiredString("name", { min: 1, max: 120 }),
    company: r.string("company", { max: 120 }) ?? null,
    role: r.string("role", { max: 200 }) ?? null,
    session_type: r.oneOf("session_type", sessionTypes) ?? "interview",
    language: r.string("language", { max: 16 }) ?? "en",
    answer_language: r.string("answer_language", { max: 16 }) ?? null,
    length: r.oneOf("length", ANSWER_LENGTHS) ?? "auto",
    style: r.oneOf("style", ANSWER_STYLES) ?? "natural",
    auto_answer: r.boolean("auto_answer") ?? true,
    notes: r.string("notes", { max: 1000 }) ?? null,
    document_ids: r.stringList("document_ids", 20, 64) ?? [],
  };
  r.done();
  return w;
}

/** Saved setups of the setup screen. */
export function workspaceRoutes(app: FastifyInstance, ctx: Ctx): void {
  const find = (userId: string, id: string) =>
    ctx.db.prepare("SELECT record FROM workspaces WHERE id = ? AND user_id = ?").get(id, userId) as
      { record: string } | undefined;

  app.get("/v1/workspaces", async (req) => {
    const user = requireUser(ctx, req);
    const rows = ctx.db
      .prepare("SELECT record FROM workspaces WHERE user_id = ? ORDER BY created_at")
      .all(user.id) as { record: string }[];
    return { items: rows.map((r) => JSON.parse(r.record) as unknown) };
  });

  app.post("/v1/workspaces", async (req, reply) => {
    const user = requireUser(ctx, req);
    const record = { id: randomUUID(), ...readWorkspace(req.body), session_count: 0 };
    ctx.db
      .prepare("INSERT INTO workspaces (id, user_id, record, created_at) VALUES (?, ?, ?, ?)")
      .run(record.id, user.id, JSON.stringify(record), ctx.now());
    return reply.code(201).send(record);
  });

  app.put("/v1/workspaces/:id", async (req) => {
    const user = requireUser(ctx, req);
    const id = (req.params as { id: string }).id;
    const old = find(user.id, id);
    if (!old) throw notFound("Saved setup not found.");
    const { session_count } = JSON.parse(old.record) as { session_count: number };
    const record = { id, ...readWorkspace(req.body), session_count };
    ctx.db.prepare("UPDATE workspaces SET record = ? WHERE id = ?").run(JSON.stringify(record), id);
    return record;
  });

  app.delete("/v1/workspaces/:id", async (req, reply) => {
    const user = requireUser(ctx, req);
    const res = ctx.db
      .prepare("DELETE FROM workspaces WHERE id = ? AND user_id = ?")
      .run((req.params as { id: string }).id, user.id);
    if (!res.changes) throw notFound("Saved setup not found.");
    return reply.code(204).send();
  });
}
