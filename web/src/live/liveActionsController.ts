// Turns the live view's user actions into local actions plus outgoing messages. The state is
// read through `getState` at call time, so a toggle never acts on a stale value.

import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge/settingsStore";
import type { LiveAction } from "./liveActions";
import type { LiveSocketClient } from "./liveSocketClient";
import type { LiveState } from "./liveState";
import {
  MOCK_ANSWER_MAX_CHARS,
  MOCK_VOICE_DETAIL_MAX_CHARS,
  type AnswerLength,
  type AnswerSize,
  type AnswerStyle,
  type CodingLanguage,
  type DevFixture,
  type DevSpeed,
  type ExperienceLevel,
  type MockVoiceEvent,
  type ResponseTiming,
  type Speaker,
  type ThinkingLevel,
} from "../../../protocol/live";
import { codingLanguageChange, reaskOptions, type ResizeRequest } from "./reasking";
import { displayedAnswer, reaskSource } from "./selectors";
import { stepTarget } from "./browsing";

export interface LiveControllerDeps {
  client: Pick<LiveSocketClient, "send" | "connect">;
  getState: () => LiveState;
  dispatch: (action: LiveAction) => void;
  store: SettingsStore;
  now?: () => number;
}

export interface AnswerRequestOptions {
  size?: AnswerSize;
  simpler?: boolean;
}

export type LiveSessionActions = ReturnType<typeof createLiveActions>;

export function createLiveActions(deps: LiveControllerDeps) {
  const { client, getState, dispatch, store } = deps;
  const now = deps.now ?? Date.now;
  let chatCount = 0;

  const answer = (text?: string, options: AnswerRequestOptions = {}) => {
    const data: { question_text?: string; size?: AnswerSize; simpler?: true } = {};
    const trimmed = text?.trim();
    if (trimmed) data.question_text = trimmed;
    if (options.size) data.size = options.size;
    if (options.simpler) data.simpler = true;
    client.send("answer.request", data);
  };

  const chat = (text: string) => {
    const trimmed = text.trim();
    if (!trimmed) return;
    const ts = now();
    dispatch({ type: "local/chat_sent", id: `u-${ts}-${++chatCount}`, text: trimmed, ts });
    client.send("chat.message", { text: trimmed });
  };

  const pin = (id: string, pinned: boolean) => {
    dispatch({ type: "local/pin", id, pinned });
    client.send("answer.pin", { answer_id: id, pinned });
  };

  const viewAnswer = (id: string | null) => dispatch({ type: "local/view", id });

  const setLength = (length: AnswerLength) => {
    dispatch({ type: "local/settings", fields: { length } });
    client.send("settings.update", { length });
  };

  const setCodingLanguage = (language: CodingLanguage, questionText?: string) => {
    dispatch({ type: "local/settings", fields: { coding_language: language } });
    store.setItem(KEYS.codingLanguage, language);
    client.send("settings.update", { coding_language: language });
    if (questionText !== undefined) answer(questionText);
  };

  const setPaused = (paused: boolean) => {
    dispatch({ type: "local/pause", paused });
    client.send(paused ? "session.pause" : "session.resume", {});
  };

  /** Re-asks first release the pin and stop browsing. */
  const leaveBrowsing = () => {
    const pinned = getState().pinnedAnswerId;
    if (pinned !== null) pin(pinned, false);
    if (getState().viewedAnswerId !== null) viewAnswer(null);
  };

  const resize = (request: ResizeRequest | null | undefined) => {
    if (!request) return;
    leaveBrowsing();
    if (request.setLength) setLength(request.setLength);
    answer(request.text, request.size ? { size: request.size } : {});
  };

  return {
    answer,
    clear: () => {
      dispatch({ type: "local/clear" });
      client.send("answer.clear", {});
    },
    stop: () => client.send("answer.stop", {}),
    pin,
    chat,
    setLength,
    setStyle: (style: AnswerStyle) => {
      dispatch({ type: "local/settings", fields: { style } });
      client.send("settings.update", { style });
    },
    setAutoAnswer: (auto_answer: boolean) => {
      dispatch({ type: "local/settings", fields: { auto_answer } });
      client.send("settings.update", { auto_answer });
    },
    setResponseTiming: (response_timing: ResponseTiming) => {
      dispatch({ type: "local/settings", fields: { response_timing } });
      store.setItem(KEYS.responseTiming, response_timing);
      client.send("settings.update", { response_timing });
    },
    setThinking: (thinking: ThinkingLevel) => {
      dispatch({ type: "local/settings", fields: { thinking } });
      store.setItem(KEYS.thinking, thinking);
      client.send("settings.update", { thinking });
    },
    /** `auto` removes the level: the service picks it. */
    setExperience: (level: ExperienceLevel | "auto") => {
      const experience = level === "auto" ? null : level;
      dispatch({ type: "local/settings", fields: { experience } });
      store.setItem(KEYS.experience, level);
      client.send("settings.update", { experience });
    },
    setCodingLanguage,
    pause: () => setPaused(true),
    resume: () => setPaused(false),
    togglePause: () => setPaused(!getState().userPaused),
    end: () => client.send("session.end", {}),
    viewAnswer,
    correctSpeaker: (turnId: string, speaker: Speaker) => {
      dispatch({ type: "local/speaker", turn_id: turnId, speaker });
      client.send("speaker.correct", { turn_id: turnId, speaker });
    },
    dismissError: () => dispatch({ type: "local/dismiss_error" }),
    mockNext: () => client.send("mock.next", {}),
    mockAnswer: (text: string) => {
      const trimmed = text.trim().slice(0, MOCK_ANSWER_MAX_CHARS);
      if (trimmed) client.send("mock.answer", { text: trimmed });
    },
    mockVoice: (event: MockVoiceEvent, lineId: string, detail?: string) => {
      const data: { event: MockVoiceEvent; line_id: string; detail?: string } = {
        event,
        line_id: lineId,
      };
      if (detail !== undefined) data.detail = detail.slice(0, MOCK_VOICE_DETAIL_MAX_CHARS);
      client.send("mock.voice", data);
    },
    simulate: (fixture: DevFixture, speed?: DevSpeed) =>
      client.send("dev.simulate", speed === undefined ? { fixture } : { fixture, speed }),
    /** The connection banner's "Reconnect". */
    reconnect: () => client.connect(),
    /** After the user signed in again: a socket closed for want of sign-in comes back. */
    reconnectIfClosed: () => {
      const state = getState();
      if (state.connection === "closed" && state.state !== "ended") client.connect();
    },

    // Browsing the answer history.
    step: (by: -1 | 1) => {
      const target = stepTarget(getState(), by);
      if (target !== undefined) viewAnswer(target);
    },
    backToLive: () => viewAnswer(null),

    // Re-asking the displayed answer.
    retry: () => {
      const state = getState();
      const shown = displayedAnswer(state);
      const source = shown ? reaskSource(state, shown) : null;
      if (!source) return;
      leaveBrowsing();
      if (source.via === "chat") chat(source.text);
      else answer(source.text);
    },
    shorter: () => {
      const state = getState();
      resize(reaskOptions(state, displayedAnswer(state)).shorter?.request);
    },
    longer: () => {
      const state = getState();
      resize(reaskOptions(state, displayedAnswer(state)).longer?.request);
    },
    simpler: () => {
      const state = getState();
      const simpler = reaskOptions(state, displayedAnswer(state)).simpler;
      if (!simpler) return;
      leaveBrowsing();
      answer(simpler.text, { simpler: true, size: simpler.size });
    },
    changeCodingLanguage: (language: CodingLanguage) => {
      const state = getState();
      const change = codingLanguageChange(state, displayedAnswer(state), language);
      leaveBrowsing();
      setCodingLanguage(language, change.questionText);
      if (change.chat) chat(change.chat);
    },
  };
}

/** What every open sends first: the requested settings, then the pause when the user paused. */
export function sendSessionStart(client: Pick<LiveSocketClient, "send">, state: LiveState): void {
  client.send("session.start", { settings: state.requestedSettings });
  if (state.userPaused && state.state !== "ended") client.send("session.pause", {});
}
