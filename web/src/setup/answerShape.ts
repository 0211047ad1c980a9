// The remembered answer shape a new session starts with (`mirel.answerShape`).
import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge";
import { ANSWER_LENGTHS, ANSWER_STYLES, isOneOf } from "../../../protocol/live";
import type { AnswerLength, AnswerStyle } from "../../../protocol/live";

export interface AnswerShape {
  length: AnswerLength;
  style: AnswerStyle;
  autoAnswer: boolean;
}

export function readAnswerShape(store: SettingsStore): AnswerShape {
  let raw: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(store.getItem(KEYS.answerShape) ?? "{}");
    if (typeof parsed === "object" && parsed !== null) raw = parsed as Record<string, unknown>;
  } catch {
    // An unreadable value means the defaults.
  }
  return {
    length: isOneOf(ANSWER_LENGTHS, raw.length) ? raw.length : "auto",
    style: isOneOf(ANSWER_STYLES, raw.style) ? raw.style : "natural",
    autoAnswer: typeof raw.autoAnswer === "boolean" ? raw.autoAnswer : true,
  };
}
