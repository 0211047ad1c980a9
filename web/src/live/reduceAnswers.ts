// Answer events: start (and linking chat replies), streamed chunks, completion, cancel, failure.

import type { AnswerRecord, ChatItem, LiveState } from "./liveState";
import { emptyAnswerContent, type AnswerContent, type ServerEventOf } from "../../../protocol/live";

type AnswerEventType =
  "answer.started" | "answer.chunk" | "answer.completed" | "answer.cancelled" | "answer.failed";

function newAnswer(state: LiveState, answer_id: string): AnswerRecord {
  return {
    answer_id,
    question_id: "",
    status: "streaming",
    answer: emptyAnswerContent(),
    length: "standard",
    reasoning: "light",
    source: "auto",
    latency: null,
    error: null,
    has_content: false,
    spoken_from: state.turnOrder.length,
  };
}

/** A record for content that arrived before its `answer.started`: appended and made current. */
function storeUnknown(state: LiveState, record: AnswerRecord): LiveState {
  return {
    ...state,
    answers: state.answers.set(record.answer_id, record),
    answerOrder: [...state.answerOrder, record.answer_id],
    currentAnswerId: record.answer_id,
  };
}

function isContent(value: unknown): value is AnswerContent {
  return typeof value === "object" && value !== null;
}

function reduceStarted(state: LiveState, event: ServerEventOf<"answer.started">): LiveState {
  const d = event.data;
  const id = d.answer_id;
  const isChat = d.source === "chat";
  const linked = state.chat.some((item) => item.kind === "answer" && item.answer_id === id);
  const unlinkedChat = isChat && !linked;
  const taken = unlinkedChat ? state.pendingChat[0] : undefined;
  const stored = state.answers.get(id);
  const base = stored ?? newAnswer(state, id);
  const record: AnswerRecord = {
    ...base,
    question_id: d.question_id ?? "",
    length: d.length ?? "standard",
    reasoning: d.reasoning ?? "light",
    source: d.source ?? "auto",
    spoken_from: stored ? stored.spoken_from : state.turnOrder.length,
  };
  if (d.size !== undefined) record.size = d.size;
  // A repeated start of an already linked reply keeps the prompt it was linked with.
  const prompt = taken?.text ?? (unlinkedChat ? undefined : stored?.prompt);
  if (prompt === undefined) delete record.prompt;
  else record.prompt = prompt;

  let currentQuestionId = state.currentQuestionId;
  if (isChat) currentQuestionId = null;
  else if (state.questions.has(record.question_id)) currentQuestionId = record.question_id;

  let chat: readonly ChatItem[] = state.chat;
  let pendingChat = state.pendingChat;
  if (unlinkedChat) {
    chat = [...chat, { kind: "answer", id: `a-${id}`, answer_id: id }];
    if (taken) pendingChat = pendingChat.slice(1);
  }
  return {
    ...state,
    answers: state.answers.set(id, record),
    answerOrder: stored ? state.answerOrder : [...state.answerOrder, id],
    currentAnswerId: id,
    currentQuestionId,
    chat,
    pendingChat,
  };
}

export function reduceAnswerEvent(
  state: LiveState,
  event: ServerEventOf<AnswerEventType>,
): LiveState {
  const id = event.data.answer_id;
  if (typeof id !== "string") return state;
  const stored = state.answers.get(id);
  switch (event.type) {
    case "answer.started":
      return reduceStarted(state, event);
    case "answer.chunk": {
      const partial = event.data.partial;
      if (!isContent(partial)) return state;
      if (!stored) {
        return storeUnknown(state, { ...newAnswer(state, id), answer: partial, has_content: true });
      }
      if (stored.status !== "streaming") return state;
      return {
        ...state,
        answers: state.answers.set(id, { ...stored, answer: partial, has_content: true }),
      };
    }
    case "answer.completed": {
      const { answer, latency } = event.data;
      if (!isContent(answer)) return state;
      const record: AnswerRecord = {
        ...(stored ?? newAnswer(state, id)),
        status: "complete",
        answer,
        latency: latency ?? null,
        has_content: true,
      };
      if (!stored) return storeUnknown(state, record);
      return { ...state, answers: state.answers.set(id, record) };
    }
    case "answer.cancelled": {
      if (!stored) return state;
      const reason = event.data.reason;
      const next: LiveState = {
        ...state,
        answers: state.answers.set(id, { ...stored, status: "cancelled", cancel_reason: reason }),
      };
      if (reason === "cleared" && state.currentAnswerId === id) {
        next.currentAnswerId = null;
        next.currentQuestionId = null;
      }
      if (state.pinnedAnswerId === id && reason !== "superseded") next.pinnedAnswerId = null;
      return next;
    }
    case "answer.failed":
      if (!stored) return state;
      return {
        ...state,
        answers: state.answers.set(id, { ...stored, status: "failed", error: event.data.error }),
      };
  }
}
