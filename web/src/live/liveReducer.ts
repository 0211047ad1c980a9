// The one pure reducer of the live view: server events and local actions, in arrival order.

import type { LiveAction } from "./liveActions";
import type { LiveState } from "./liveState";
import { reduceAnswerEvent } from "./reduceAnswers";
import { reduceLocal } from "./reduceLocal";
import { reduceOtherEvent, reduceSessionEvent, reduceStateChanged } from "./reduceSession";
import { reduceQuestionEvent, reduceTranscriptEvent } from "./reduceTranscript";

export function liveReducer(state: LiveState, action: LiveAction): LiveState {
  switch (action.type) {
    case "session.started":
    case "session.paused":
    case "session.resumed":
    case "session.ended":
      return reduceSessionEvent(state, action);
    case "state.changed":
      return reduceStateChanged(state, action);
    case "transcript.partial":
    case "transcript.final":
      return reduceTranscriptEvent(state, action);
    case "question.detected":
    case "question.updated":
    case "story.matched":
      return reduceQuestionEvent(state, action);
    case "answer.started":
    case "answer.chunk":
    case "answer.completed":
    case "answer.cancelled":
    case "answer.failed":
      return reduceAnswerEvent(state, action);
    case "audio.mic_status":
    case "audio.system_status":
    case "provider.status":
    case "error":
    case "mock.question":
    case "mock.say":
    case "mock.thinking":
    case "mock.completed":
      return reduceOtherEvent(state, action);
    default:
      return reduceLocal(state, action);
  }
}
