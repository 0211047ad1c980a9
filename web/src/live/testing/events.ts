// Builders for reducer tests: server events and answer content.

import type { LiveAction } from "../liveActions";
import { liveReducer } from "../liveReducer";
import { initialLiveState, type LiveState } from "../liveState";
import {
  emptyAnswerContent,
  PROTOCOL_VERSION,
  type AnswerContent,
  type ServerEventData,
  type ServerEventOf,
  type ServerEventType,
} from "../../../../protocol/live";

export function ev<K extends ServerEventType>(
  type: K,
  data: ServerEventData[K],
  ts = 1000,
): ServerEventOf<K> {
  return { v: PROTOCOL_VERSION, type, ts, data } as unknown as ServerEventOf<K>;
}

export function content(direct: string, extra: Partial<AnswerContent> = {}): AnswerContent {
  return { ...emptyAnswerContent(), direct_answer: direct, ...extra };
}

export function run(actions: readonly LiveAction[], state: LiveState = initialLiveState()) {
  return actions.reduce(liveReducer, state);
}

export const question = (id: string, text = `Question ${id}?`) =>
  ev("question.detected", {
    question_id: id,
    turn_id: `t-${id}`,
    text,
    type: "technical",
    confidence: 0.9,
    is_follow_up: false,
  });

export const started = (
  id: string,
  questionId: string,
  extra: Partial<ServerEventData["answer.started"]> = {},
) =>
  ev("answer.started", {
    answer_id: id,
    question_id: questionId,
    length: "standard",
    reasoning: "light",
    source: "auto",
    ...extra,
  });

export const chunk = (id: string, text: string) =>
  ev("answer.chunk", { answer_id: id, partial: content(text) });

export const completed = (id: string, text: string) =>
  ev("answer.completed", { answer_id: id, answer: content(text), latency: 1200 });

/** A question and its complete answer. */
export const answered = (answerId: string, questionId: string, extra = {}) => [
  started(answerId, questionId, extra),
  completed(answerId, `Answer ${answerId}`),
];

export const connection = (
  status: "connecting" | "open" | "reconnecting" | "closed",
  detail?: string,
  info?: { code: string; sessionId?: string },
): LiveAction => ({ type: "local/connection", status, detail, info });
