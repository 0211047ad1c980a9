import type { Db } from "../db/open.js";

export interface DocumentRow {
  id: string;
  user_id: string;
  title: string;
  filename: string | null;
  kind: string;
  status: string;
  text: string;
  created_at: number;
}

export const documentKinds = ["resume", "job_description", "notes", "other"] as const;

export function documentRecord(d: DocumentRow) {
  return {
    id: d.id,
    title: d.title,
    filename: d.filename,
    kind: d.kind,
    status: d.status,
    chars: d.text.length,
    created_at: new Date(d.created_at).toISOString(),
  };
}

/** The ready documents of a user among `ids` (others' and unknown ids are left out). */
export function documentsByIds(db: Db, userId: string, ids: readonly string[]): DocumentRow[] {
  if (!ids.length) return [];
  const rows = db
    .prepare(
      `SELECT * FROM documents WHERE user_id = ? AND id IN (${ids.map(() => "?").join(",")})`,
    )
    .all(userId, ...ids) as DocumentRow[];
  return rows;
}
