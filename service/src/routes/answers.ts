import path from "node:path";
import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { defenseCard } from "../answers/defense.js";
import { walkthroughFor } from "../answers/walkthrough.js";
import { defenseExtensions } from "../documents/extract.js";
import { HttpError, notFound, ValidationError } from "../http/errors.js";
import { readUpload } from "../http/multipart.js";
import { BodyReader } from "../http/validate.js";
import { uploadedText } from "./uploaded-text.js";
import type { AnswerContent } from "../live/wire.js";
import { ownSession } from "./sessions.js";

const reasons = [
  "too_long",
  "too_generic",
  "inaccurate",
  "off_topic",
  "too_formal",
  "inappropriate",
];
const maxDefenseFileBytes = 5 * 1024 * 1024;

/** Ratings, spoken walkthroughs and Defense Cards for a session's answers. */
export function answerRoutes(app: FastifyInstance, ctx: Ctx): void {
  const answerOf = (sessionId: string, answerId: string) =>
    ctx.db
      .prepare("SELECT content FROM answers WHERE session_id = ? AND answer_id = ?")
      .get(sessionId, answerId) as { content: string } | undefined;

  app.put("/v1/sessions/:id/answers/:answerId/feedback", async (req) => {
    const user = requireUser(ctx, req);
    const { id, answerId } = req.params as { id: string; answerId: string };
    const row = ownSession(ctx, user, id);
    if (!answerOf(row.id, answerId)) throw notFound("Answer not found.");
    const body = (req.body ?? {}) as Record<string, unknown>;
    const raw = body.rating;
    const rating =
      raw === "up" || raw === 1
        ? "up"
        : raw === "down" || raw === -1
          ? "down"
          : raw === null || raw === undefined || raw === 0
            ? null
            : undefined;
    const reason = body.reason ?? null;
    const problems = [];
    if (rating === undefined)
      problems.push({
        loc: ["body", "rating"],
        msg: "rating must be up, down or null.",
        type: "value_error",
      });
    if (
      reason !== null &&
      (rating !== "down" || typeof reason !== "string" || !reasons.includes(reason))
    )
      problems.push({
        loc: ["body", "reason"],
        msg: "reason goes only with a down rating and must be a known reason.",
        type: "value_error",
      });
    if (problems.length) throw new ValidationError(problems);
    ctx.db
      .prepare(
        "UPDATE answers SET rating = ?, rating_reason = ? WHERE session_id = ? AND answer_id = ?",
      )
      .run(rating, reason, row.id, answerId);
    return { answer_id: answerId, rating, reason };
  });

  app.post("/v1/sessions/:id/answers/:answerId/walkthrough", async (req) => {
    const user = requireUser(ctx, req);
    const { id, answerId } = req.params as { id: string; answerId: string };
    const row = ownSession(ctx, user, id);
    const stored = answerOf(row.id, answerId);
    if (!stored) throw notFound("Answer not found.");
    const content = JSON.parse(stored.content) as AnswerContent;
    if (!content.code)
      throw new HttpError(422, "not_coding", "Only coding answers have a spoken walkthrough.");
    return walkthroughFor(content);
  });

  app.post("/v1/sessions/:id/defense", async (req) => {
    const user = requireUser(ctx, req);
    ownSession(ctx, user, (req.params as { id: string }).id);
    const r = new BodyReader(req.body);
    const notes = r.requiredString("notes", { min: 20, max: 30_000 });
    r.done();
    return defenseCard(notes!);
  });

  app.post("/v1/sessions/:id/defense-file", async (req) => {
    const user = requireUser(ctx, req);
    ownSession(ctx, user, (req.params as { id: string }).id);
    const upload = await readUpload(req, "file");
    if (!upload.file)
      throw new ValidationError([
        { loc: ["body", "file"], msg: "Choose a file.", type: "missing" },
      ]);
    if (upload.file.bytes.length > maxDefenseFileBytes)
      throw new HttpError(413, "too_large", "Upload a file smaller than 5 MB.");
    const ext = path.extname(upload.file.filename || "architecture.png").toLowerCase();
    if (!defenseExtensions.includes(ext))
      throw new HttpError(
        415,
        "unsupported_type",
        "Upload a diagram or code file: PNG, JPEG, PDF, DOCX, or text.",
      );
    const notes = (upload.fields.notes ?? "").slice(0, 5000);
    const text = await uploadedText(upload.file.bytes, ext);
    return defenseCard(`${notes}\n${text}`);
  });
}
