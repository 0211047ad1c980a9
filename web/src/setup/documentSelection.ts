// Which documents a session reads: the list order, the default pick and the 20-document limit.
import type { DocumentRecord } from "../api";

export const MAX_DOCUMENTS = 20;

export const DOCUMENT_KINDS = [
  { value: "resume", label: "Resume", defaultTitle: "Resume" },
  { value: "job_description", label: "Job description", defaultTitle: "Job description" },
  { value: "notes", label: "Notes", defaultTitle: "Notes" },
  { value: "other", label: "Other", defaultTitle: "Document" },
] as const;

export type DocumentKind = (typeof DOCUMENT_KINDS)[number]["value"];

const kindRank = (kind: string | undefined) => {
  const at = DOCUMENT_KINDS.findIndex((k) => k.value === kind);
  return at < 0 ? DOCUMENT_KINDS.length : at;
};

export function kindLabel(kind: string | undefined): string {
  return DOCUMENT_KINDS.find((k) => k.value === kind)?.label ?? "Other";
}

export function defaultTitle(kind: string): string {
  return DOCUMENT_KINDS.find((k) => k.value === kind)?.defaultTitle ?? "Document";
}

export const isReady = (doc: DocumentRecord) => doc.status === "ready";

export function statusText(doc: DocumentRecord): string {
  if (doc.status === "ready") return "Ready";
  if (doc.status === "processing") return "Reading…";
  return "Couldn't read it";
}

export const documentTitle = (doc: DocumentRecord) =>
  doc.title || doc.filename || doc.name || "Untitled document";

const createdMs = (doc: DocumentRecord) => {
  const ms = Date.parse(doc.created_at ?? "");
  return Number.isNaN(ms) ? 0 : ms;
};

/** Resumes first, then job descriptions, notes, other; newest first within a kind. */
export function sortDocuments(docs: readonly DocumentRecord[]): DocumentRecord[] {
  return [...docs].sort(
    (a, b) => kindRank(a.kind) - kindRank(b.kind) || createdMs(b) - createdMs(a),
  );
}

/** The ready resumes and job descriptions, the first of each kind first, at most 20. */
export function defaultSelection(docs: readonly DocumentRecord[]): string[] {
  const sorted = sortDocuments(docs).filter(isReady);
  const resumes = sorted.filter((d) => d.kind === "resume");
  const posts = sorted.filter((d) => d.kind === "job_description");
  const ordered = [resumes[0], posts[0], ...resumes.slice(1), ...posts.slice(1)].filter(
    (d): d is DocumentRecord => d !== undefined,
  );
  return ordered.slice(0, MAX_DOCUMENTS).map((d) => d.id);
}

/** Ticks or unticks a document; only ready ones, and never past the limit. */
export function toggleDocument(
  picked: readonly string[],
  doc: DocumentRecord,
  on: boolean,
): string[] {
  if (!on) return picked.filter((id) => id !== doc.id);
  if (picked.includes(doc.id) || !isReady(doc) || picked.length >= MAX_DOCUMENTS)
    return [...picked];
  return [...picked, doc.id];
}

/** A box that may not be ticked: not ready, or the limit reached and this one is not picked. */
export function tickDisabled(picked: readonly string[], doc: DocumentRecord): boolean {
  if (picked.includes(doc.id)) return false;
  return !isReady(doc) || picked.length >= MAX_DOCUMENTS;
}

/** The picked ids that still exist, in order, at most 20. */
export function existingPicked(picked: readonly string[], docs: readonly DocumentRecord[]) {
  const known = new Set(docs.map((d) => d.id));
  return picked.filter((id) => known.has(id)).slice(0, MAX_DOCUMENTS);
}

/** The context's documents plus the ready resumes unless it brings one, at most 20. */
export function interviewSelection(
  contextIds: readonly string[],
  includesResume: boolean,
  docs: readonly DocumentRecord[],
): string[] {
  const resumes = includesResume
    ? []
    : sortDocuments(docs)
        .filter((d) => isReady(d) && d.kind === "resume")
        .map((d) => d.id);
  return [...new Set([...contextIds, ...resumes])].slice(0, MAX_DOCUMENTS);
}

export const FILE_TYPES = [".pdf", ".docx", ".txt", ".md"];
export const MAX_FILE_BYTES = 10 * 1024 * 1024;
export const MIN_TEXT_CHARS = 20;
