// Which question and answer are on screen, the answer history, and what a re-ask would send.

import type { AnswerRecord, LiveQuestion, LiveState } from "./liveState";

export const SCREENSHOT_QUESTION_TEXT = "📷 Screenshot";

export function isChatReply(answer: AnswerRecord): boolean {
  return answer.source === "chat";
}

export function displayedAnswer(state: LiveState): AnswerRecord | null {
  const id = state.pinnedAnswerId ?? state.viewedAnswerId ?? state.currentAnswerId;
  return (id !== null && state.answers.get(id)) || null;
}

/** The question shown above a chat reply: made up from the reply and its prompt. */
export function chatQuestion(answer: AnswerRecord): LiveQuestion {
  return {
    question_id: `chat:${answer.answer_id}`,
    turn_id: null,
    text: answer.prompt ?? "",
    type: answer.answer.type,
    confidence: 1,
    is_follow_up: false,
    source: "chat",
  };
}

export function isPinnedOrBrowsing(state: LiveState): boolean {
  return state.pinnedAnswerId !== null || state.viewedAnswerId !== null;
}

export function displayedQuestion(state: LiveState): LiveQuestion | null {
  const answer = displayedAnswer(state);
  if (isPinnedOrBrowsing(state) && answer) {
    if (isChatReply(answer)) return chatQuestion(answer);
    return state.questions.get(answer.question_id) ?? null;
  }
  if (state.currentQuestionId !== null) {
    return state.questions.get(state.currentQuestionId) ?? null;
  }
  return answer && isChatReply(answer) ? chatQuestion(answer) : null;
}

export function lastScreenshotQuestion(state: LiveState): LiveQuestion | null {
  for (let i = state.questionOrder.length - 1; i >= 0; i--) {
    const question = state.questions.get(state.questionOrder[i] as string);
    if (question?.text === SCREENSHOT_QUESTION_TEXT) return question;
  }
  return null;
}

export type ReaskSource =
  { via: "chat"; text: string } | { via: "answer"; text: string; screenshot: boolean };

export function isScreenshotAnswer(state: LiveState, answer: AnswerRecord): boolean {
  return (
    answer.source === "screenshot" ||
    state.questions.get(answer.question_id)?.text === SCREENSHOT_QUESTION_TEXT
  );
}

export function reaskSource(state: LiveState, answer: AnswerRecord): ReaskSource | null {
  if (isChatReply(answer)) {
    return answer.prompt !== undefined && answer.prompt !== ""
      ? { via: "chat", text: answer.prompt }
      : null;
  }
  const question = state.questions.get(answer.question_id);
  if (isScreenshotAnswer(state, answer)) {
    const last = lastScreenshotQuestion(state);
    return last && question && last.question_id === question.question_id
      ? { via: "answer", text: SCREENSHOT_QUESTION_TEXT, screenshot: true }
      : null;
  }
  return question ? { via: "answer", text: question.text, screenshot: false } : null;
}

/** One entry per question (its latest answer with content, never a failed one), oldest first. */
export function answerHistory(state: LiveState): string[] {
  const byKey = new Map<string, string>();
  for (const id of state.answerOrder) {
    const answer = state.answers.get(id);
    if (!answer || !answer.has_content || answer.status === "failed") continue;
    const key = answer.question_id ? `q:${answer.question_id}` : `a:${answer.answer_id}`;
    byKey.delete(key);
    byKey.set(key, id);
  }
  return [...byKey.values()];
}

/** Developer replay is offered only by a service that says it is a development one. */
export function simulationOffered(state: LiveState): boolean {
  return state.developmentService;
}
