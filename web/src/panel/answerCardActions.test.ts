import { describe, expect, it, vi } from "vitest";
import type { LiveAction } from "../live";
import { displayedAnswer } from "../live";
import { initialLiveState } from "../live/liveState";
import { answered, chunk, content, ev, question, run, started } from "../live/testing/events";
import { answerCardActions, sessionAnswerLanguage } from "./answerCardActions";

const actions = {
  retry: vi.fn(),
  shorter: vi.fn(),
  longer: vi.fn(),
  simpler: vi.fn(),
  changeCodingLanguage: vi.fn(),
};

const chatReply = (id: string): LiveAction[] => [
  { type: "local/chat_sent", id: "u-1", text: "Make it shorter", ts: 1 },
  started(id, "", { source: "chat" }),
  ev("answer.completed", { answer_id: id, answer: content("Shorter now."), latency: 1 }),
];

type Offered = [
  retry: boolean,
  shorter: boolean | null,
  longer: boolean | null,
  simpler: boolean,
  language: boolean,
];

describe("the answer card's re-asks on the live screen", () => {
  it.each<[string, LiveAction[], Offered, object?]>([
    [
      "a complete auto answer of medium size under auto length: every action",
      [question("q1"), ...answered("a1", "q1", { size: "medium" })],
      [true, true, true, true, true],
    ],
    [
      "the longest size: Longer shown but disabled",
      [question("q1"), ...answered("a1", "q1", { size: "detailed" })],
      [true, true, false, true, true],
    ],
    [
      "no size under auto length: no Shorter/Longer, Simpler still offered",
      [question("q1"), ...answered("a1", "q1")],
      [true, null, null, true, true],
    ],
    [
      "a short length setting: Shorter disabled",
      [question("q1"), ...answered("a1", "q1")],
      [true, false, true, true, true],
      { length: "short" },
    ],
    [
      "an answer whose question is unknown: nothing to re-ask",
      [chunk("x1", "orphan")],
      [false, null, null, false, false],
    ],
    [
      "a streaming answer: retry and language only",
      [question("q1"), started("a1", "q1", { size: "short" }), chunk("a1", "so far")],
      [true, null, null, false, true],
    ],
    [
      "a complete, current chat reply: retry via chat and a language change",
      chatReply("c1"),
      [true, null, null, false, true],
    ],
    [
      "after the end: no resizing",
      [
        question("q1"),
        ...answered("a1", "q1", { size: "medium" }),
        ev("session.ended", { state: "ended", settings: {} }),
      ],
      [true, null, null, false, true],
    ],
  ])(
    "%s",
    (_name, events, [retry, shorter, longer, simpler, language], settings = { length: "auto" }) => {
      const state = run(events, initialLiveState(settings));
      const wiring = answerCardActions(state, displayedAnswer(state), actions);
      expect(wiring.onRetry !== null).toBe(retry);
      expect(wiring.resize === null ? null : wiring.resize.shorter !== null).toBe(shorter);
      expect(wiring.resize === null ? null : wiring.resize.longer !== null).toBe(longer);
      expect(wiring.onSimpler !== null).toBe(simpler);
      expect(wiring.onCodingLanguage !== null).toBe(language);
    },
  );

  it("binds each offered action to the live action of the same name", () => {
    const state = run([question("q1"), ...answered("a1", "q1", { size: "medium" })]);
    const wiring = answerCardActions(state, displayedAnswer(state), actions);
    wiring.resize?.shorter?.();
    wiring.resize?.longer?.();
    wiring.onSimpler?.();
    wiring.onRetry?.();
    wiring.onCodingLanguage?.("go");
    expect(actions.shorter).toHaveBeenCalled();
    expect(actions.longer).toHaveBeenCalled();
    expect(actions.simpler).toHaveBeenCalled();
    expect(actions.retry).toHaveBeenCalled();
    expect(actions.changeCodingLanguage).toHaveBeenCalledWith("go");
  });

  it("reads the voice language from the session, the answer language first", () => {
    expect(sessionAnswerLanguage({ language: "hi", answer_language: "hinglish" })).toBe("hinglish");
    expect(sessionAnswerLanguage({ language: "ja" })).toBe("ja");
    expect(sessionAnswerLanguage({ language: "" })).toBeUndefined();
  });
});
