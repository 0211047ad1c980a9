// Transcript turns and detected questions.

import type { LiveState, TurnRecord } from "./liveState";
import type { ServerEventOf } from "../../../protocol/live";

function storeTurn(state: LiveState, turn: TurnRecord): LiveState {
  const known = state.turns.has(turn.turn_id);
  return {
    ...state,
    turns: state.turns.set(turn.turn_id, turn),
    turnOrder: known ? state.turnOrder : [...state.turnOrder, turn.turn_id],
  };
}

export function reduceTranscriptEvent(
  state: LiveState,
  event: ServerEventOf<"transcript.partial" | "transcript.final">,
): LiveState {
  const { turn_id, speaker, text } = event.data;
  if (typeof turn_id !== "string") return state;
  const stored = state.turns.get(turn_id);
  if (event.type === "transcript.partial") {
    if (stored && (stored.final || (stored.text === text && stored.speaker === speaker))) {
      return state;
    }
    return storeTurn(state, {
      turn_id,
      speaker,
      text,
      final: false,
      start_ms: stored?.start_ms ?? null,
      end_ms: null,
    });
  }
  const { start_ms, end_ms, echo } = event.data;
  const turn: TurnRecord = { turn_id, speaker, text, final: true, start_ms, end_ms };
  if (echo !== undefined) turn.echo = echo;
  return storeTurn(state, turn);
}

export function reduceQuestionEvent(
  state: LiveState,
  event: ServerEventOf<"question.detected" | "question.updated" | "story.matched">,
): LiveState {
  const id = event.data.question_id;
  if (typeof id !== "string") return state;
  if (event.type === "question.detected") {
    const known = state.questions.has(id);
    return {
      ...state,
      questions: state.questions.set(id, { ...event.data }),
      questionOrder: known ? state.questionOrder : [...state.questionOrder, id],
      currentQuestionId: id,
    };
  }
  const question = state.questions.get(id);
  if (!question) return state;
  if (event.type === "question.updated") {
    return { ...state, questions: state.questions.set(id, { ...question, text: event.data.text }) };
  }
  const { title, situation, task, action, result } = event.data;
  return {
    ...state,
    questions: state.questions.set(id, {
      ...question,
      story: { title, situation, task, action, result },
    }),
  };
}
