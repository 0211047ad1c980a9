// A past session's review: its transcript lines and each question with its answer.
import type { SessionRecord } from "../api";

export interface TranscriptLine {
  id: string;
  speaker: string;
  text: string;
  /** "m:ss" from the start of the session, when known. */
  at: string | null;
}

export interface ReviewedQuestion {
  id: string;
  text: string;
  answer: { direct: string; points: string[] } | null;
}

const record = (value: unknown): Record<string, unknown> | null =>
  typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;

const list = (value: unknown): Record<string, unknown>[] =>
  Array.isArray(value) ? value.map(record).filter((r) => r !== null) : [];

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function clock(ms: unknown): string | null {
  if (typeof ms !== "number" || !Number.isFinite(ms) || ms < 0) return null;
  const seconds = Math.floor(ms / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

export const speakerLabel = (speaker: string) =>
  speaker === "candidate" || speaker === "user"
    ? "You"
    : speaker === "interviewer"
      ? "Interviewer"
      : "Speaker";

export function transcriptLines(session: SessionRecord): TranscriptLine[] {
  return list(session.transcript)
    .filter((t) => text(t.text).trim())
    .map((t, index) => ({
      id: text(t.turn_id) || String(index),
      speaker: speakerLabel(text(t.speaker)),
      text: text(t.text),
      at: clock(t.start_ms),
    }));
}

/** Each question with the last finished answer given to it (or the last one at all). */
export function reviewedQuestions(session: SessionRecord): ReviewedQuestion[] {
  const answers = list(session.answers);
  return list(session.questions)
    .filter((q) => text(q.text).trim())
    .map((q) => {
      const mine = answers.filter((a) => a.question_id === q.question_id);
      const chosen =
        [...mine].reverse().find((a) => a.status === "completed") ?? mine[mine.length - 1];
      const content = record(chosen?.answer);
      const points = Array.isArray(content?.talking_points)
        ? content.talking_points.filter((p): p is string => typeof p === "string")
        : [];
      return {
        id: text(q.question_id),
        text: text(q.text),
        answer: content ? { direct: text(content.direct_answer), points } : null,
      };
    });
}
