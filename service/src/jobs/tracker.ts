import type { Db } from "../db/open.js";

export interface InterviewRound {
  id: string;
  label: string;
  /** `screening`, `technical`, `behavioral`, `onsite`, `final`. */
  stage: string;
  /** Milliseconds since the epoch, or null when not scheduled yet. */
  starts_at: number | null;
  revision: number;
  notes: string | null;
}

export interface Application {
  id: string;
  company: string;
  title: string;
  /** `saved`, `applied`, `interviewing`, `offer`, `rejected`. */
  status: string;
  status_changed_at: number;
  next_round: InterviewRound | null;
  job_post: string;
  key_requirements: string[];
  tech_stack: string[];
  /** The job-description document made from the job post, once one was made. */
  job_post_document_id?: string;
  /** The resume sent with the application, when the user recorded one. */
  resume_document_id?: string;
}

export function listApplications(db: Db, userId: string): Application[] {
  const rows = db
    .prepare("SELECT record FROM applications WHERE user_id = ? ORDER BY created_at")
    .all(userId) as { record: string }[];
  return rows.map((r) => JSON.parse(r.record) as Application);
}

export function findApplication(db: Db, userId: string, id: string): Application | undefined {
  const row = db
    .prepare("SELECT record FROM applications WHERE id = ? AND user_id = ?")
    .get(id, userId) as { record: string } | undefined;
  return row ? (JSON.parse(row.record) as Application) : undefined;
}

export function saveApplication(db: Db, userId: string, app: Application): void {
  db.prepare("UPDATE applications SET record = ? WHERE id = ? AND user_id = ?").run(
    JSON.stringify(app),
    app.id,
    userId,
  );
}

const iso = (ms: number | null) => (ms === null ? null : new Date(ms).toISOString());

/** An application as the tracker list answers it. */
export function trackerItem(app: Application) {
  return {
    id: app.id,
    company: app.company,
    title: app.title,
    status: app.status,
    status_changed_at: iso(app.status_changed_at),
    next_round: app.next_round && {
      id: app.next_round.id,
      label: app.next_round.label,
      stage: app.next_round.stage,
      starts_at: iso(app.next_round.starts_at),
      revision: app.next_round.revision,
    },
  };
}
