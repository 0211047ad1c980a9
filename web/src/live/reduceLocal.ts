// Local actions: connection reports, pinning, browsing, clearing, chat, settings, pause, speaker.

import type { LocalAction } from "./liveActions";
import type { AnswerRecord, ChatItem, LiveState, PendingChat } from "./liveState";
import {
  SESSION_ENDED_INFO_CODE,
  type SettingsPatch,
  type SettingsUpdate,
} from "../../../protocol/live";

export const CONNECTION_LOST_ANSWER = "The connection dropped before this answer finished.";
export const CONNECTION_LOST_CHAT = "The connection dropped before Mirel replied.";

/** Marks the user chat item `id` unanswered. */
export function markUnanswered(
  chat: readonly ChatItem[],
  ids: ReadonlySet<string>,
  reason: string,
  retryable: boolean,
): ChatItem[] {
  return chat.map((item) =>
    item.kind === "user" && ids.has(item.id)
      ? { ...item, unanswered: { reason, retryable } }
      : item,
  );
}

/** Streaming answers fail; chat messages sent while open will get no reply. */
export function applyConnectionLoss(state: LiveState): LiveState {
  let answers = state.answers;
  for (const id of state.answerOrder) {
    const answer = answers.get(id);
    if (answer?.status !== "streaming") continue;
    const failed: AnswerRecord = {
      ...answer,
      status: "failed",
      error: { code: "connection_lost", message: CONNECTION_LOST_ANSWER, retryable: true },
    };
    answers = answers.set(id, failed);
  }
  const lost = state.pendingChat.filter((entry) => entry.sentOpen);
  if (answers === state.answers && lost.length === 0) return state;
  const lostIds = new Set(lost.map((entry) => entry.id));
  return {
    ...state,
    answers,
    pendingChat: lost.length
      ? state.pendingChat.filter((entry) => !entry.sentOpen)
      : state.pendingChat,
    chat: lost.length
      ? markUnanswered(state.chat, lostIds, CONNECTION_LOST_CHAT, true)
      : state.chat,
  };
}

/** Merges a settings change; a null field (automatic experience) is removed. */
export function mergeSettings<T extends SettingsPatch>(base: T, fields: SettingsUpdate): T {
  const out: Record<string, unknown> = { ...base };
  for (const [key, value] of Object.entries(fields)) {
    if (value === null) delete out[key];
    else if (value !== undefined) out[key] = value;
  }
  return out as T;
}

export function reduceLocal(state: LiveState, action: LocalAction): LiveState {
  switch (action.type) {
    case "local/connection": {
      let next: LiveState = {
        ...state,
        connection: action.status,
        connectionDetail: action.detail ?? null,
        connectionInfo: action.info ?? null,
      };
      if (action.status === "open") return next;
      if (action.status === "closed" && action.info?.code === SESSION_ENDED_INFO_CODE) {
        next = { ...next, state: "ended" };
      }
      return applyConnectionLoss(next);
    }
    case "local/pin": {
      if (action.pinned) {
        return state.answers.has(action.id) ? { ...state, pinnedAnswerId: action.id } : state;
      }
      return state.pinnedAnswerId === action.id ? { ...state, pinnedAnswerId: null } : state;
    }
    case "local/clear":
      return {
        ...state,
        currentQuestionId: null,
        currentAnswerId: null,
        pinnedAnswerId: null,
        viewedAnswerId: null,
        browseFromAnswerId: null,
      };
    case "local/view": {
      const viewed = action.id !== null && state.answers.has(action.id) ? action.id : null;
      const browseFromAnswerId =
        viewed === null
          ? null
          : state.viewedAnswerId === null
            ? state.currentAnswerId
            : state.browseFromAnswerId;
      return { ...state, viewedAnswerId: viewed, browseFromAnswerId };
    }
    case "local/chat_sent": {
      const pending: PendingChat = {
        id: action.id,
        text: action.text,
        sentOpen: state.connection === "open",
      };
      return {
        ...state,
        chat: [...state.chat, { kind: "user", id: action.id, text: action.text, ts: action.ts }],
        pendingChat: [...state.pendingChat, pending],
      };
    }
    case "local/settings":
      return {
        ...state,
        settings: mergeSettings(state.settings, action.fields),
        requestedSettings: mergeSettings(state.requestedSettings, action.fields),
      };
    case "local/pause": {
      if (state.state === "ended") return state;
      const sessionState = action.paused
        ? "paused"
        : state.state === "paused"
          ? "listening"
          : state.state;
      return { ...state, userPaused: action.paused, state: sessionState };
    }
    case "local/speaker": {
      const turn = state.turns.get(action.turn_id);
      if (!turn) return state;
      return {
        ...state,
        turns: state.turns.set(turn.turn_id, { ...turn, speaker: action.speaker }),
      };
    }
    case "local/dismiss_error":
      return { ...state, lastError: null };
  }
}
