// Checks the payload of each server event before the reducer sees it. The envelope check only
// proves the shape of the wrapper; a payload from a newer or faulty service may lack a field or
// carry a value this page does not know. Unknown values of the fields the views branch on map to
// a safe default, events without the ids they act on are dropped, and both are logged.

import {
  ANSWER_SOURCES,
  CANCEL_REASONS,
  isOneOf,
  PROVIDERS,
  SESSION_STATES,
  SPEAKERS,
  type ServerEvent,
  type ServerEventType,
  type SessionState,
} from "../../../protocol/live";

type Data = Record<string, unknown>;

/** The session state assumed when an event names none this page knows. */
const STATE_DEFAULTS: Partial<Record<ServerEventType, SessionState>> = {
  "session.started": "listening",
  "session.paused": "paused",
  "session.resumed": "listening",
  "session.ended": "ended",
  "state.changed": "listening",
};

/** The id fields an event cannot be applied without. */
const REQUIRED_IDS: Partial<Record<ServerEventType, readonly string[]>> = {
  "transcript.partial": ["turn_id"],
  "transcript.final": ["turn_id"],
  "question.detected": ["question_id"],
  "question.updated": ["question_id"],
  "story.matched": ["question_id"],
  "answer.started": ["answer_id"],
  "answer.chunk": ["answer_id"],
  "answer.completed": ["answer_id"],
  "answer.cancelled": ["answer_id"],
  "answer.failed": ["answer_id"],
  "mock.question": ["question_id"],
};

/** Object-valued fields the reducer reads into. */
const REQUIRED_OBJECTS: Partial<Record<ServerEventType, readonly string[]>> = {
  "answer.chunk": ["partial"],
  "answer.completed": ["answer"],
};

function isObject(value: unknown): value is Data {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function note(type: string, problem: string): void {
  console.warn(`mirel: live event ${type}: ${problem}`);
}

function textOr(data: Data, key: string, fallback: string): void {
  if (typeof data[key] !== "string") data[key] = fallback;
}

function oneOf<T extends string>(
  type: string,
  data: Data,
  key: string,
  allowed: readonly T[],
  fallback: T,
): void {
  if (isOneOf(allowed, data[key])) return;
  note(type, `unknown ${key} ${JSON.stringify(data[key] ?? null)}, using ${fallback}`);
  data[key] = fallback;
}

/** The event with a payload the reducer can apply, or null (logged) when it cannot be applied. */
export function checkEventPayload(event: ServerEvent): ServerEvent | null {
  const { type } = event;
  const data: Data = { ...(event.data as unknown as Data) };

  for (const key of REQUIRED_IDS[type] ?? []) {
    if (typeof data[key] !== "string" || data[key] === "") {
      note(type, `missing ${key}, event dropped`);
      return null;
    }
  }
  for (const key of REQUIRED_OBJECTS[type] ?? []) {
    if (!isObject(data[key])) {
      note(type, `missing ${key}, event dropped`);
      return null;
    }
  }

  const stateDefault = STATE_DEFAULTS[type];
  if (stateDefault) oneOf(type, data, "state", SESSION_STATES, stateDefault);
  if (type.startsWith("session.") && !isObject(data.settings)) data.settings = {};

  switch (type) {
    case "transcript.partial":
    case "transcript.final":
      oneOf(type, data, "speaker", SPEAKERS, "unknown");
      textOr(data, "text", "");
      break;
    case "question.detected":
    case "question.updated":
    case "mock.question":
      textOr(data, "text", "");
      break;
    case "answer.started":
      oneOf(type, data, "source", ANSWER_SOURCES, "auto");
      textOr(data, "question_id", "");
      break;
    case "answer.cancelled":
      // An unknown reason reads as a plain stop; it releases a pin and shows "Stopped.".
      if (!isOneOf(CANCEL_REASONS, data.reason)) note(type, "unknown reason");
      break;
    case "answer.failed":
      if (!isObject(data.error)) data.error = { code: "unknown", message: "", retryable: true };
      break;
    case "audio.mic_status":
    case "audio.system_status":
      textOr(data, "state", "idle");
      break;
    case "provider.status":
      if (!isOneOf(PROVIDERS, data.provider)) {
        note(type, "unknown provider, event dropped");
        return null;
      }
      textOr(data, "state", "unknown");
      break;
    case "error":
      textOr(data, "code", "unknown");
      textOr(data, "message", "Something went wrong.");
      break;
  }
  return { ...event, data } as ServerEvent;
}
