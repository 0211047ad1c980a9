import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { digest, randomToken } from "../auth/secrets.js";
import { notFound } from "../http/errors.js";
import { ownSession, sessionEnded } from "./sessions.js";

/** Read-only phone links: one per session; stopping it disconnects every phone. */
export function companionRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.post("/v1/sessions/:id/companion", async (req) => {
    const user = requireUser(ctx, req);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    if (row.status === "ended") throw sessionEnded(row.id);
    const code = randomToken(24);
    ctx.db
      .prepare(
        "INSERT OR REPLACE INTO companions (session_id, code_hash, created_at) VALUES (?, ?, ?)",
      )
      .run(row.id, digest(code), ctx.now());
    return { code };
  });

  app.delete("/v1/sessions/:id/companion", async (req, reply) => {
    const user = requireUser(ctx, req);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    ctx.db.prepare("DELETE FROM companions WHERE session_id = ?").run(row.id);
    return reply.code(204).send();
  });

  /** What a phone shows: the session's questions and finished answers, while the link lives. */
  app.get("/v1/companion/:code", async (req) => {
    const code = (req.params as { code: string }).code;
    const link = ctx.db
      .prepare(
        `SELECT s.id, s.title, s.status FROM companions c JOIN sessions s ON s.id = c.session_id
         WHERE c.code_hash = ?`,
      )
      .get(digest(code)) as { id: string; title: string; status: string } | undefined;
    if (!link || link.status === "ended") throw notFound();
    const questions = (
      ctx.db
        .prepare("SELECT record FROM questions WHERE session_id = ? ORDER BY created_at")
        .all(link.id) as {
        record: string;
      }[]
    ).map((q) => JSON.parse(q.record) as unknown);
    const answers = (
      ctx.db
        .prepare(
          "SELECT answer_id, question_id, content FROM answers WHERE session_id = ? AND status = 'complete' ORDER BY created_at",
        )
        .all(link.id) as { answer_id: string; question_id: string; content: string }[]
    ).map((a) => ({
      answer_id: a.answer_id,
      question_id: a.question_id,
      answer: JSON.parse(a.content) as unknown,
    }));
    return { title: link.title, questions, answers };
  });
}
