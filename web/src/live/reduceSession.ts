// Session lifecycle, stream and provider health, service errors and mock-interview progress.

import type { LiveState } from "./liveState";
import { markUnanswered } from "./reduceLocal";
import {
  DEFAULT_SETTINGS,
  type ServerEvent,
  type ServerEventOf,
  type SessionEventData,
} from "../../../protocol/live";

type SessionEventType = "session.started" | "session.paused" | "session.resumed" | "session.ended";

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The service's settings with what the user asked for merged over them. */
function effectiveSettings(state: LiveState, data: SessionEventData): LiveState["settings"] {
  const service = isObject(data.settings) ? data.settings : {};
  return { ...DEFAULT_SETTINGS, ...service, ...state.requestedSettings };
}

export function reduceSessionEvent(
  state: LiveState,
  event: ServerEventOf<SessionEventType>,
): LiveState {
  const settings = effectiveSettings(state, event.data);
  const eventState = event.data.state;
  switch (event.type) {
    case "session.started":
      return {
        ...state,
        settings,
        state: state.userPaused ? "paused" : eventState,
        startedAt: state.startedAt ?? event.ts,
        developmentService: event.data.development === true,
      };
    case "session.paused":
      return { ...state, settings, userPaused: true, state: eventState };
    case "session.resumed":
      return { ...state, settings, userPaused: false, state: eventState };
    case "session.ended":
      return { ...state, settings, state: eventState };
  }
}

export function reduceStateChanged(state: LiveState, event: ServerEventOf<"state.changed">) {
  const next = event.data.state;
  return { ...state, state: state.userPaused && next !== "ended" ? "paused" : next };
}

type OtherEvent = Extract<
  ServerEvent,
  {
    type:
      | "audio.mic_status"
      | "audio.system_status"
      | "provider.status"
      | "error"
      | "mock.question"
      | "mock.say"
      | "mock.thinking"
      | "mock.completed";
  }
>;

export function reduceOtherEvent(state: LiveState, event: OtherEvent): LiveState {
  switch (event.type) {
    case "audio.mic_status":
      return { ...state, mic: event.data };
    case "audio.system_status":
      return { ...state, system: event.data };
    case "provider.status":
      if (typeof event.data.provider !== "string") return state;
      return { ...state, providers: { ...state.providers, [event.data.provider]: event.data } };
    case "error": {
      const next = { ...state, lastError: event.data };
      const { code, message } = event.data;
      const failsChat =
        code === "screenshot_expired" ||
        (code === "invalid_event" &&
          typeof message === "string" &&
          message.startsWith("chat.message"));
      const first = state.pendingChat[0];
      if (!failsChat || !first) return next;
      return {
        ...next,
        pendingChat: state.pendingChat.slice(1),
        chat: markUnanswered(state.chat, new Set([first.id]), message, false),
      };
    }
    case "mock.question": {
      const d = event.data;
      return {
        ...state,
        mock: {
          question_id: d.question_id,
          text: d.text,
          is_follow_up: d.is_follow_up,
          concept_depth: d.concept_depth,
          drill_kind: d.drill_kind,
          negotiation: d.negotiation,
          question_type: d.question_type,
          speaker: d.speaker,
          one_way: d.one_way,
          index: d.index,
          total: d.total,
        },
        mockLine: {
          id: d.question_id,
          text: d.text,
          kind: "question",
          persona: d.speaker?.persona,
        },
        mockThinking: false,
      };
    }
    case "mock.say":
      return {
        ...state,
        mockLine: { id: event.data.say_id, text: event.data.text, kind: event.data.kind },
        mockThinking: false,
      };
    case "mock.thinking":
      return { ...state, mockThinking: true };
    case "mock.completed":
      return { ...state, mockCompleted: true, mockSummary: event.data, mockThinking: false };
  }
}
