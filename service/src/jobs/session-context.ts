import { randomUUID } from "node:crypto";
import type { Db } from "../db/open.js";
import { saveApplication, type Application } from "./tracker.js";

const weekdays = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** "Thu 17 Dec, 15:00" in the user's time zone (`tzOffset` minutes ahead of UTC). */
export function localWhen(ms: number, tzOffset: number): string {
  const d = new Date(ms + tzOffset * 60_000);
  const hh = String(d.getUTCHours()).padStart(2, "0");
  const mm = String(d.getUTCMinutes()).padStart(2, "0");
  return `${weekdays[d.getUTCDay()]} ${d.getUTCDate()} ${months[d.getUTCMonth()]}, ${hh}:${mm}`;
}

const readyDocument = (db: Db, userId: string, id: string | undefined) =>
  id
    ? (db
        .prepare("SELECT id FROM documents WHERE id = ? AND user_id = ? AND status = 'ready'")
        .get(id, userId) as { id: string } | undefined)
    : undefined;

/**
 * What a session for this application starts from: the job post (kept as a job-description
 * document, made once and made again if the user deleted it) and the resume that was sent (or
 * else the newest ready resume).
 */
export function sessionContext(
  db: Db,
  userId: string,
  app: Application,
  tzOffset: number,
  now: number,
) {
  let postId = readyDocument(db, userId, app.job_post_document_id)?.id;
  if (!postId) {
    postId = randomUUID();
    db.prepare(
      `INSERT INTO documents (id, user_id, title, filename, kind, status, text, created_at)
       VALUES (?, ?, ?, NULL, 'job_description', 'ready', ?, ?)`,
    ).run(postId, userId, `${app.company} — ${app.title}`, app.job_post, now);
    saveApplication(db, userId, { ...app, job_post_document_id: postId });
  }
  const resumeId =
    readyDocument(db, userId, app.resume_document_id)?.id ??
    (
      db
        .prepare(
          `SELECT id FROM documents WHERE user_id = ? AND kind = 'resume' AND status = 'ready'
           ORDER BY created_at DESC LIMIT 1`,
        )
        .get(userId) as { id: string } | undefined
    )?.id;
  const round = app.next_round;
  const notes = [
    round?.starts_at != null ? localWhen(round.starts_at, tzOffset) : null,
    round?.notes ?? null,
  ]
    .filter(Boolean)
    .join(" · ");
  return {
    application_id: app.id,
    ...(round ? { interview_round_id: round.id, interview_round_revision: round.revision } : {}),
    title: `${app.company} — ${round?.label ?? app.title}`,
    company: app.company,
    role: app.title,
    round_label: round?.label ?? null,
    interview_stage: round?.stage ?? "interview",
    key_requirements: app.key_requirements,
    tech_stack: app.tech_stack,
    notes: notes || null,
    document_ids: resumeId ? [postId, resumeId] : [postId],
    includes_resume: Boolean(resumeId),
    loaded: resumeId ? ["the job post", "your resume"] : ["the job post"],
  };
}
