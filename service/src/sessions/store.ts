import type { Db } from "../db/open.js";

export interface SessionRow {
  id: string;
  user_id: string;
  title: string;
  type: string;
  options: string;
  status: "active" | "ended";
  created_at: number;
  ended_at: number | null;
}

export interface SessionOptions {
  role?: string;
  company?: string;
  language: string;
  answer_language?: string;
  length: string;
  style: string;
  auto_answer: boolean;
  document_ids: string[];
  workspace_id?: string;
  instructions?: string;
  mock?: Record<string, unknown>;
  interview?: Record<string, unknown>;
}

export function sessionRecord(row: SessionRow) {
  const options = JSON.parse(row.options) as SessionOptions;
  return {
    id: row.id,
    title: row.title,
    type: row.type,
    ...options,
    status: row.status,
    created_at: new Date(row.created_at).toISOString(),
    ended_at: row.ended_at === null ? null : new Date(row.ended_at).toISOString(),
  };
}

export const findSession = (db: Db, id: string) =>
  db.prepare("SELECT * FROM sessions WHERE id = ?").get(id) as SessionRow | undefined;

export const sessionOptions = (row: SessionRow) => JSON.parse(row.options) as SessionOptions;

/** Marks the session ended; false when it already was. */
export function markEnded(db: Db, id: string, now: number): boolean {
  return (
    db
      .prepare(
        "UPDATE sessions SET status = 'ended', ended_at = ? WHERE id = ? AND status = 'active'",
      )
      .run(now, id).changes === 1
  );
}
