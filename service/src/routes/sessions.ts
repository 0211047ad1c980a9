import { randomUUID } from "node:crypto";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser, requireVerified } from "../auth/guard.js";
import type { UserRow } from "../auth/users.js";
import { HttpError, notFound } from "../http/errors.js";
import { BodyReader } from "../http/validate.js";
import { ANSWER_LENGTHS, ANSWER_STYLES } from "../live/wire.js";
import {
  findSession,
  markEnded,
  sessionRecord,
  type SessionOptions,
  type SessionRow,
} from "../sessions/store.js";

const sessionTypes = ["interview", "coding", "meeting", "assessment", "phone", "mock"] as const;
const mockFocus = [
  "mixed",
  "behavioral",
  "technical",
  "system_design",
  "coding",
  "negotiation",
] as const;
const personas = [
  "recruiter",
  "hiring_manager",
  "engineer",
  "staff_engineer",
  "executive",
] as const;

/** The user's own session, or 404 (another user's session is not revealed). */
export function ownSession(ctx: Ctx, user: UserRow, id: string): SessionRow {
  const row = findSession(ctx.db, id);
  if (!row || row.user_id !== user.id) throw notFound("Session not found.");
  return row;
}

export const sessionEnded = (id: string) =>
  new HttpError(409, "session_ended", "This session has ended.", { session_id: id });

function readMock(r: BodyReader) {
  const raw = r.object("mock");
  if (!raw) return undefined;
  const m = new BodyReader(raw, "mock");
  const interview_type = m.oneOf("interview_type", mockFocus) ?? "mixed";
  const difficulty = m.oneOf("difficulty", ["easy", "medium", "hard"] as const) ?? "medium";
  const duration = m.integer("duration_minutes", 10, 45) ?? 20;
  const persona = m.oneOf("persona", personas) ?? "hiring_manager";
  const negotiation = m.object("negotiation");
  m.done();
  let neg: Record<string, string> | undefined;
  if (interview_type === "negotiation") {
    const n = new BodyReader(negotiation ?? {}, "negotiation");
    const offer = n.requiredString("offer", { min: 2, max: 300 });
    const company = n.string("company", { max: 120 });
    const target = n.string("target", { max: 300 });
    n.done();
    neg = { offer: offer!, ...(company ? { company } : {}), ...(target ? { target } : {}) };
  }
  return {
    interview_type,
    difficulty,
    duration_minutes: [10, 20, 30, 45].includes(duration) ? duration : 20,
    persona,
    ...(neg ? { negotiation: neg } : {}),
  };
}

export function sessionRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.post("/v1/sessions", async (req, reply) => {
    const user = requireUser(ctx, req);
    requireVerified(ctx, user);
    const r = new BodyReader(req.body);
    const type = r.oneOf("type", sessionTypes) ?? "interview";
    const title = r.string("title", { max: 200 });
    const role = r.string("role", { max: 200 });
    const company = r.string("company", { max: 120 });
    const language = r.string("language", { max: 16 }) ?? "en";
    const answerLanguage = r.string("answer_language", { max: 16 });
    const length = r.oneOf("length", ANSWER_LENGTHS) ?? "auto";
    const style = r.oneOf("style", ANSWER_STYLES) ?? "natural";
    const autoAnswer = r.boolean("auto_answer");
    const documentIds = r.stringList("document_ids", 20, 64) ?? [];
    const workspaceId = r.string("workspace_id", { max: 64 });
    const instructions = r.string("instructions", { max: 1000 });
    const interview: Record<string, unknown> = {};
    for (const k of ["application_id", "interview_round_id", "interview_stage"]) {
      const v = r.string(k, { max: 200 });
      if (v) interview[k] = v;
    }
    const revision = r.integer("interview_round_revision", 0, 1_000_000);
    if (revision !== undefined) interview.interview_round_revision = revision;
    for (const k of ["key_requirements", "tech_stack"]) {
      const v = r.stringList(k, 50, 300);
      if (v) interview[k] = v;
    }
    const mock =
      type === "mock" ? (readMock(r) ?? readMock(new BodyReader({ mock: {} }))) : undefined;
    r.done();

    // Only the user's own documents are kept; ids of deleted documents drop out.
    const owned = new Set(
      (
        ctx.db.prepare("SELECT id FROM documents WHERE user_id = ?").all(user.id) as {
          id: string;
        }[]
      ).map((d) => d.id),
    );
    const options: SessionOptions = {
      ...(role ? { role } : {}),
      ...(company ? { company } : {}),
      language,
      ...(answerLanguage ? { answer_language: answerLanguage } : {}),
      length,
      style,
      auto_answer: type === "mock" ? false : (autoAnswer ?? true),
      document_ids: [...new Set(documentIds)].filter((d) => owned.has(d)),
      ...(workspaceId ? { workspace_id: workspaceId } : {}),
      ...(instructions ? { instructions } : {}),
      ...(mock ? { mock } : {}),
      ...(Object.keys(interview).length ? { interview } : {}),
    };
    const id = randomUUID();
    ctx.db
      .prepare(
        `INSERT INTO sessions (id, user_id, title, type, options, status, created_at)
         VALUES (?, ?, ?, ?, ?, 'active', ?)`,
      )
      .run(id, user.id, title || type, type, JSON.stringify(options), ctx.now());
    if (workspaceId)
      ctx.db
        .prepare(
          `UPDATE workspaces SET record = json_set(record, '$.session_count',
             coalesce(json_extract(record, '$.session_count'), 0) + 1)
           WHERE id = ? AND user_id = ?`,
        )
        .run(workspaceId, user.id);
    return reply.code(201).send(sessionRecord(findSession(ctx.db, id)!));
  });

  app.get("/v1/sessions", async (req) => {
    const user = requireUser(ctx, req);
    const rows = ctx.db
      .prepare("SELECT * FROM sessions WHERE user_id = ? ORDER BY created_at DESC LIMIT 200")
      .all(user.id) as SessionRow[];
    return { sessions: rows.map(sessionRecord) };
  });

  app.get("/v1/sessions/:id", async (req) => {
    const user = requireUser(ctx, req);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    const turns = ctx.db
      .prepare(
        "SELECT turn_id, speaker, text, start_ms, end_ms FROM turns WHERE session_id = ? ORDER BY start_ms",
      )
      .all(row.id);
    const questions = (
      ctx.db
        .prepare("SELECT record FROM questions WHERE session_id = ? ORDER BY created_at")
        .all(row.id) as { record: string }[]
    ).map((q) => JSON.parse(q.record) as unknown);
    const answers = (
      ctx.db
        .prepare(
          `SELECT answer_id, question_id, source, status, content, rating, rating_reason
           FROM answers WHERE session_id = ? ORDER BY created_at`,
        )
        .all(row.id) as { content: string }[]
    ).map(({ content, ...a }) => ({ ...a, answer: JSON.parse(content) as unknown }));
    return { ...sessionRecord(row), transcript: turns, questions, answers };
  });

  app.post("/v1/sessions/:id/end", async (req) => {
    const user = requireUser(ctx, req);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    const live = ctx.live.get(row.id);
    if (live) live.end(true);
    else markEnded(ctx.db, row.id, ctx.now());
    return sessionRecord(findSession(ctx.db, row.id)!);
  });

  app.post("/v1/sessions/:id/live-ticket", async (req) => {
    const user = requireUser(ctx, req);
    requireVerified(ctx, user);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    if (row.status === "ended") throw sessionEnded(row.id);
    return ctx.tickets.issue(user.id, row.id);
  });
}
