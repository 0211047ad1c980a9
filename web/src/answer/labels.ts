// Fixed texts of the answer card.
import type { AnswerSize } from "../../../protocol/live";

export const SIZE_BADGES: Record<AnswerSize, { label: string; hint: string }> = {
  brief: { label: "Quick answer", hint: "A sentence or two is enough here (under 15 seconds)" },
  short: { label: "Short answer", hint: "About 20–30 seconds" },
  medium: { label: "Medium answer", hint: "About 40 seconds" },
  long: { label: "Long answer", hint: "About a minute" },
  detailed: {
    label: "Detailed answer",
    hint: "About two minutes: the interviewer asked for depth",
  },
};

export const RATING_REASONS = [
  ["too_long", "Too long"],
  ["too_generic", "Too generic"],
  ["inaccurate", "Not accurate"],
  ["off_topic", "Missed the question"],
  ["too_formal", "Too formal"],
  ["inappropriate", "Inappropriate or harmful"],
] as const;

export type RatingReason = (typeof RATING_REASONS)[number][0];
export type Rating = "up" | "down";

const DOCUMENT_KINDS: Record<string, string> = {
  resume: "Resume",
  job_description: "Job description",
  notes: "Notes",
};

export function documentKindLabel(kind: string): string {
  return DOCUMENT_KINDS[kind] ?? "Document";
}

export const NO_ANSWER_AUTO = "Answers appear here as soon as a question is detected.";
export const NO_ANSWER_MANUAL = "Auto answer is off — press Answer when you’re ready.";
export const READ_ALOUD_RATES = [0.75, 1, 1.25, 1.5] as const;
