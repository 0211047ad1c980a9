// Which re-asks the displayed answer offers (retry, shorter, longer, simpler) and what each sends.

import type { AnswerRecord, LiveState } from "./liveState";
import {
  ANSWER_SIZES,
  type AnswerLength,
  type AnswerSize,
  type CodingLanguage,
} from "../../../protocol/live";
import { isChatReply, isScreenshotAnswer, reaskSource, type ReaskSource } from "./selectors";

export const CODING_LANGUAGE_LABELS: Readonly<Record<CodingLanguage, string>> = {
  python: "Python",
  java: "Java",
  javascript: "JavaScript",
  typescript: "TypeScript",
  cpp: "C++",
  csharp: "C#",
  go: "Go",
  rust: "Rust",
  sql: "SQL",
};

const STEPPED_LENGTHS: readonly AnswerLength[] = ["short", "standard", "detailed"];

/** One re-ask: optionally a new length to apply first, then the answer request to send. */
export interface ResizeRequest {
  setLength?: AnswerLength;
  text: string;
  size?: AnswerSize;
}

export interface ReaskOptions {
  retry: ReaskSource | null;
  /** Null when not offered at all; `available` false when offered but at the end of the scale. */
  shorter: { available: boolean; request: ResizeRequest | null } | null;
  longer: { available: boolean; request: ResizeRequest | null } | null;
  simpler: { text: string; size?: AnswerSize } | null;
}

function step<T>(scale: readonly T[], value: T | undefined, by: -1 | 1): T | null {
  if (value === undefined) return null;
  const at = scale.indexOf(value);
  if (at < 0) return null;
  return scale[at + by] ?? null;
}

function resize(state: LiveState, answer: AnswerRecord, text: string, by: -1 | 1) {
  if (state.settings.length === "auto") {
    if (answer.size === undefined) return null;
    const size = step(ANSWER_SIZES, answer.size, by);
    return { available: size !== null, request: size ? { text, size } : null };
  }
  const length = step(STEPPED_LENGTHS, state.settings.length, by);
  return { available: length !== null, request: length ? { setLength: length, text } : null };
}

export function reaskOptions(state: LiveState, answer: AnswerRecord | null): ReaskOptions {
  const none: ReaskOptions = { retry: null, shorter: null, longer: null, simpler: null };
  if (!answer) return none;
  const retry = reaskSource(state, answer);
  const question = state.questions.get(answer.question_id);
  const resizable =
    answer.status === "complete" &&
    (answer.source === "auto" || answer.source === "manual") &&
    !isScreenshotAnswer(state, answer) &&
    state.state !== "ended" &&
    question !== undefined &&
    question.text.trim() !== "";
  if (!resizable) return { ...none, retry };
  const text = question.text;
  const shorter = resize(state, answer, text, -1);
  const longer = resize(state, answer, text, 1);
  const simpler = answer.size !== undefined ? { text, size: answer.size } : { text };
  return { retry, shorter, longer, simpler };
}

/** Whether the displayed answer offers a coding-language change: a complete chat reply that is
 * the current answer, or an answer that can be re-asked as an answer request. */
export function codingLanguageOffered(state: LiveState, answer: AnswerRecord | null): boolean {
  if (!answer) return false;
  if (isChatReply(answer)) {
    return answer.status === "complete" && state.currentAnswerId === answer.answer_id;
  }
  return reaskSource(state, answer)?.via === "answer";
}

/** What a coding-language change sends for the displayed answer. */
export function codingLanguageChange(
  state: LiveState,
  answer: AnswerRecord | null,
  language: CodingLanguage,
): { questionText?: string; chat?: string } {
  if (answer && isChatReply(answer)) {
    if (answer.status === "complete" && state.currentAnswerId === answer.answer_id) {
      return { chat: `Now in ${CODING_LANGUAGE_LABELS[language]}` };
    }
    return {};
  }
  const source = answer ? reaskSource(state, answer) : null;
  return source?.via === "answer" ? { questionText: source.text } : {};
}
