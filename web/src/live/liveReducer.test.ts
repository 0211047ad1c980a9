import { describe, expect, it } from "vitest";
import type { LiveAction } from "./liveActions";
import { liveReducer } from "./liveReducer";
import { initialLiveState, type LiveState } from "./liveState";
import {
  answered,
  chunk,
  completed,
  connection,
  content,
  ev,
  question,
  run,
  started,
} from "./testing/events";

type Row = [
  name: string,
  actions: LiveAction[],
  pick: (s: LiveState) => unknown,
  expected: unknown,
];

const answer = (s: LiveState, id: string) => s.answers.get(id);
const sessionSettings = {
  auto_answer: false,
  length: "detailed",
  style: "story",
  response_timing: "quick",
  thinking: "high",
} as const;

describe("session events", () => {
  it.each<Row>([
    [
      "started takes the event's state and time, and requested settings win over the service's",
      [ev("session.started", { state: "listening", settings: sessionSettings }, 42)],
      (s) => [s.state, s.startedAt, s.settings],
      ["listening", 42, { ...sessionSettings, length: "short", thinking: "off" }],
    ],
    [
      "started keeps the first start time",
      [
        ev("session.started", { state: "listening", settings: {} }, 42),
        ev("session.started", { state: "listening", settings: {} }, 99),
      ],
      (s) => s.startedAt,
      42,
    ],
    [
      "started while the user paused stays paused",
      [
        { type: "local/pause", paused: true },
        ev("session.started", { state: "listening", settings: {} }),
      ],
      (s) => [s.state, s.userPaused],
      ["paused", true],
    ],
    [
      "paused from the service marks the user paused",
      [ev("session.paused", { state: "paused", settings: {} })],
      (s) => [s.state, s.userPaused],
      ["paused", true],
    ],
    [
      "resumed clears it",
      [
        { type: "local/pause", paused: true },
        ev("session.resumed", { state: "listening", settings: {} }),
      ],
      (s) => [s.state, s.userPaused],
      ["listening", false],
    ],
    ["ended", [ev("session.ended", { state: "ended", settings: {} })], (s) => s.state, "ended"],
    [
      "pausing, then state.changed to listening keeps paused",
      [{ type: "local/pause", paused: true }, ev("state.changed", { state: "listening" })],
      (s) => s.state,
      "paused",
    ],
    [
      "pausing, then state.changed to ended ends it",
      [{ type: "local/pause", paused: true }, ev("state.changed", { state: "ended" })],
      (s) => s.state,
      "ended",
    ],
    [
      "state.changed while not paused",
      [ev("state.changed", { state: "generating" })],
      (s) => s.state,
      "generating",
    ],
  ])("%s", (_name, actions, pick, expected) => {
    const initial = initialLiveState({ length: "short", thinking: "off" });
    expect(pick(run(actions, initial))).toEqual(expected);
  });
});

describe("transcript events", () => {
  const partial = (text: string, speaker: "interviewer" | "candidate" = "interviewer") =>
    ev("transcript.partial", { turn_id: "t1", speaker, text });
  const final = ev("transcript.final", {
    turn_id: "t1",
    speaker: "interviewer",
    text: "Tell me about yourself.",
    start_ms: 100,
    end_ms: 900,
    echo: false,
  });
  it.each<Row>([
    [
      "a partial stores a non-final turn",
      [partial("Tell me")],
      (s) => s.turns.get("t1"),
      {
        turn_id: "t1",
        speaker: "interviewer",
        text: "Tell me",
        final: false,
        start_ms: null,
        end_ms: null,
      },
    ],
    [
      "the final replaces it with its times and echo",
      [partial("Tell me"), final],
      (s) => [s.turns.get("t1"), s.turnOrder],
      [
        {
          turn_id: "t1",
          speaker: "interviewer",
          text: "Tell me about yourself.",
          final: true,
          start_ms: 100,
          end_ms: 900,
          echo: false,
        },
        ["t1"],
      ],
    ],
    [
      "a partial after the final of the same turn is ignored",
      [final, partial("Tell")],
      (s) => [s.turns.get("t1")?.text, s.turns.get("t1")?.final],
      ["Tell me about yourself.", true],
    ],
    [
      "a partial that changes only the speaker is stored",
      [partial("Hi"), partial("Hi", "candidate")],
      (s) => s.turns.get("t1")?.speaker,
      "candidate",
    ],
    [
      "a relabelled speaker sticks to the turn",
      [final, { type: "local/speaker", turn_id: "t1", speaker: "candidate" }],
      (s) => s.turns.get("t1")?.speaker,
      "candidate",
    ],
    [
      "relabelling an unknown turn changes nothing",
      [{ type: "local/speaker", turn_id: "nope", speaker: "candidate" }],
      (s) => s.turnOrder,
      [],
    ],
  ])("%s", (_name, actions, pick, expected) => {
    expect(pick(run(actions))).toEqual(expected);
  });

  it("an identical partial returns the same state object", () => {
    const once = run([partial("Tell me")]);
    expect(liveReducer(once, partial("Tell me"))).toBe(once);
  });
});

describe("question events", () => {
  const story = {
    question_id: "q1",
    title: "Migration",
    situation: "S",
    task: "T",
    action: "A",
    result: "R",
  };
  it.each<Row>([
    [
      "detected stores the question once and makes it current",
      [question("q1"), question("q2"), question("q1", "Again?")],
      (s) => [s.questionOrder, s.currentQuestionId, s.questions.get("q1")?.text],
      [["q1", "q2"], "q1", "Again?"],
    ],
    [
      "updated replaces the text",
      [question("q1"), ev("question.updated", { question_id: "q1", text: "Better?" })],
      (s) => s.questions.get("q1")?.text,
      "Better?",
    ],
    [
      "a matched story is attached",
      [question("q1"), ev("story.matched", story)],
      (s) => s.questions.get("q1")?.story,
      { title: "Migration", situation: "S", task: "T", action: "A", result: "R" },
    ],
    [
      "events for unknown questions change nothing",
      [ev("question.updated", { question_id: "qx", text: "?" }), ev("story.matched", story)],
      (s) => [s.questionOrder, s.questions.size],
      [[], 0],
    ],
  ])("%s", (_name, actions, pick, expected) => {
    expect(pick(run(actions))).toEqual(expected);
  });
});

describe("answer events", () => {
  it.each<Row>([
    [
      "started creates a streaming answer and makes it and its question current",
      [question("q1"), question("q2"), started("a1", "q1", { size: "short" })],
      (s) => [s.currentAnswerId, s.currentQuestionId, answer(s, "a1")],
      [
        "a1",
        "q1",
        {
          answer_id: "a1",
          question_id: "q1",
          status: "streaming",
          answer: content(""),
          length: "standard",
          size: "short",
          reasoning: "light",
          source: "auto",
          latency: null,
          error: null,
          has_content: false,
          spoken_from: 0,
        },
      ],
    ],
    [
      "started for an unknown question leaves the current question",
      [question("q1"), started("a1", "q9")],
      (s) => s.currentQuestionId,
      "q1",
    ],
    [
      "chunks replace the content",
      [started("a1", "q1"), chunk("a1", "Hel"), chunk("a1", "Hello")],
      (s) => [answer(s, "a1")?.answer.direct_answer, answer(s, "a1")?.has_content],
      ["Hello", true],
    ],
    [
      "a chunk for an unknown answer creates it and makes it current without changing the question",
      [question("q1"), chunk("a9", "Early")],
      (s) => [s.currentAnswerId, s.currentQuestionId, s.answerOrder, answer(s, "a9")?.question_id],
      ["a9", "q1", ["a9"], ""],
    ],
    [
      "a start after early chunks keeps the content and the order",
      [chunk("a9", "Early"), question("q1"), started("a9", "q1")],
      (s) => [s.answerOrder, answer(s, "a9")?.answer.direct_answer, answer(s, "a9")?.question_id],
      [["a9"], "Early", "q1"],
    ],
    [
      "a chunk after cancel is ignored, the completion still completes",
      [
        started("a1", "q1"),
        ev("answer.cancelled", { answer_id: "a1", reason: "stopped" }),
        chunk("a1", "late"),
      ],
      (s) => [answer(s, "a1")?.status, answer(s, "a1")?.has_content],
      ["cancelled", false],
    ],
    [
      "completed after cancel",
      [
        started("a1", "q1"),
        ev("answer.cancelled", { answer_id: "a1", reason: "stopped" }),
        completed("a1", "Full"),
      ],
      (s) => [
        answer(s, "a1")?.status,
        answer(s, "a1")?.answer.direct_answer,
        answer(s, "a1")?.latency,
      ],
      ["complete", "Full", 1200],
    ],
    [
      "a completion for an unknown answer creates it complete and current",
      [completed("a5", "Done")],
      (s) => [s.currentAnswerId, answer(s, "a5")?.status, answer(s, "a5")?.has_content],
      ["a5", "complete", true],
    ],
    [
      "cancelled as cleared clears the current answer and question",
      [
        question("q1"),
        started("a1", "q1"),
        ev("answer.cancelled", { answer_id: "a1", reason: "cleared" }),
      ],
      (s) => [s.currentAnswerId, s.currentQuestionId, answer(s, "a1")?.cancel_reason],
      [null, null, "cleared"],
    ],
    [
      "the pin survives superseded",
      [
        ...answered("a1", "q1"),
        { type: "local/pin", id: "a1", pinned: true },
        ev("answer.cancelled", { answer_id: "a1", reason: "superseded" }),
      ],
      (s) => s.pinnedAnswerId,
      "a1",
    ],
    [
      "the pin is released by stopped",
      [
        ...answered("a1", "q1"),
        { type: "local/pin", id: "a1", pinned: true },
        ev("answer.cancelled", { answer_id: "a1", reason: "stopped" }),
      ],
      (s) => s.pinnedAnswerId,
      null,
    ],
    [
      "failed stores the error",
      [
        started("a1", "q1"),
        ev("answer.failed", {
          answer_id: "a1",
          error: { code: "llm_down", message: "AI down", retryable: false },
        }),
      ],
      (s) => [answer(s, "a1")?.status, answer(s, "a1")?.error],
      ["failed", { code: "llm_down", message: "AI down", retryable: false }],
    ],
    [
      "cancel and failure of unknown answers change nothing",
      [
        ev("answer.cancelled", { answer_id: "x", reason: "stopped" }),
        ev("answer.failed", {
          answer_id: "y",
          error: { code: "c", message: "m", retryable: true },
        }),
      ],
      (s) => s.answers.size,
      0,
    ],
    [
      "spoken_from is the number of turns at the start",
      [
        ev("transcript.partial", { turn_id: "t1", speaker: "interviewer", text: "a" }),
        ev("transcript.partial", { turn_id: "t2", speaker: "candidate", text: "b" }),
        started("a1", "q1"),
      ],
      (s) => answer(s, "a1")?.spoken_from,
      2,
    ],
  ])("%s", (_name, actions, pick, expected) => {
    expect(pick(run(actions))).toEqual(expected);
  });
});

describe("chat replies", () => {
  const chatSent = (id: string, text: string): LiveAction => ({
    type: "local/chat_sent",
    id,
    text,
    ts: 5,
  });
  it.each<Row>([
    [
      "a chat reply takes the first pending message as its prompt and clears the current question",
      [
        connection("open"),
        question("q1"),
        chatSent("u1", "Explain CAP"),
        chatSent("u2", "And PACELC"),
        started("a1", "", { source: "chat" }),
      ],
      (s) => [
        s.currentQuestionId,
        answer(s, "a1")?.prompt,
        s.pendingChat.map((p) => p.id),
        s.chat.map((c) => c.id),
      ],
      [null, "Explain CAP", ["u2"], ["u1", "u2", "a-a1"]],
    ],
    [
      "a repeated start of a linked reply takes nothing more",
      [
        chatSent("u1", "One"),
        chatSent("u2", "Two"),
        started("a1", "", { source: "chat" }),
        started("a1", "", { source: "chat" }),
      ],
      (s) => [answer(s, "a1")?.prompt, s.pendingChat.map((p) => p.id), s.chat.length],
      ["One", ["u2"], 3],
    ],
    [
      "an error about a chat message marks the oldest pending one unanswered for good",
      [
        chatSent("u1", "One"),
        ev("error", { code: "invalid_event", message: "chat.message: text is empty" }),
      ],
      (s) => [s.chat[0], s.pendingChat, s.lastError?.code],
      [
        {
          kind: "user",
          id: "u1",
          text: "One",
          ts: 5,
          unanswered: { reason: "chat.message: text is empty", retryable: false },
        },
        [],
        "invalid_event",
      ],
    ],
    [
      "screenshot_expired does the same without a Send again",
      [chatSent("u1", "One"), ev("error", { code: "screenshot_expired", message: "Expired" })],
      (s) => s.chat[0],
      {
        kind: "user",
        id: "u1",
        text: "One",
        ts: 5,
        unanswered: { reason: "Expired", retryable: false },
      },
    ],
    [
      "other errors leave chat alone",
      [chatSent("u1", "One"), ev("error", { code: "rate_limited", message: "Slow down" })],
      (s) => [s.pendingChat.length, s.lastError],
      [1, { code: "rate_limited", message: "Slow down" }],
    ],
  ])("%s", (_name, actions, pick, expected) => {
    expect(pick(run(actions))).toEqual(expected);
  });
});

describe("connection loss", () => {
  it("fails streaming answers and marks chat sent while open unanswered; chat typed while down stays pending and is answered later", () => {
    let s = run([
      connection("open"),
      ...answered("a0", "q0"),
      started("a1", "q1"),
      chunk("a1", "Half"),
      { type: "local/chat_sent", id: "u1", text: "Sent while open", ts: 1 },
      connection("reconnecting", "connection lost (1006)"),
      { type: "local/chat_sent", id: "u2", text: "Typed while down", ts: 2 },
    ]);
    expect(s.answers.get("a0")?.status).toBe("complete");
    expect(s.answers.get("a1")).toMatchObject({
      status: "failed",
      error: {
        code: "connection_lost",
        message: "The connection dropped before this answer finished.",
        retryable: true,
      },
    });
    expect(s.chat[0]).toMatchObject({
      id: "u1",
      unanswered: { reason: "The connection dropped before Mirel replied.", retryable: true },
    });
    expect(s.pendingChat).toEqual([{ id: "u2", text: "Typed while down", sentOpen: false }]);
    expect(s.connectionDetail).toBe("connection lost (1006)");

    s = run([connection("open"), started("a2", "", { source: "chat" })], s);
    expect(s.answers.get("a2")?.prompt).toBe("Typed while down");
    expect(s.pendingChat).toEqual([]);
    expect(s.chat.find((c) => c.id === "u2")).not.toHaveProperty("unanswered");
  });

  it("a close with session_ended ends the session", () => {
    const s = run([
      connection("open"),
      ev("session.started", { state: "listening", settings: {} }),
      connection("closed", "Session ended", { code: "session_ended" }),
    ]);
    expect([s.state, s.connectionInfo]).toEqual(["ended", { code: "session_ended" }]);
  });

  it("an open report changes nothing else", () => {
    const s = run([started("a1", "q1"), connection("open")]);
    expect(s.answers.get("a1")?.status).toBe("streaming");
    expect([s.connectionDetail, s.connectionInfo]).toEqual([null, null]);
  });
});

describe("other events and local actions", () => {
  it.each<Row>([
    [
      "stream status replaces mic and system",
      [
        ev("audio.mic_status", { state: "error", detail: "No mic" }),
        ev("audio.system_status", { state: "idle" }),
      ],
      (s) => [s.mic, s.system],
      [{ state: "error", detail: "No mic" }, { state: "idle" }],
    ],
    [
      "provider status is kept by provider",
      [
        ev("provider.status", { provider: "stt", state: "mock" }),
        ev("provider.status", { provider: "llm", state: "down", detail: "x" }),
      ],
      (s) => s.providers,
      {
        stt: { provider: "stt", state: "mock" },
        llm: { provider: "llm", state: "down", detail: "x" },
      },
    ],
    [
      "dismissing clears the last error",
      [ev("error", { code: "c", message: "m" }), { type: "local/dismiss_error" }],
      (s) => s.lastError,
      null,
    ],
    [
      "mock question, thinking, say and completion",
      [
        ev("mock.thinking", {}),
        ev("mock.question", {
          question_id: "m1",
          text: "Why us?",
          is_follow_up: false,
          speaker: { persona: "Dana" },
          index: 1,
          total: 5,
        }),
      ],
      (s) => [s.mockThinking, s.mockLine, s.mock?.index],
      [false, { id: "m1", text: "Why us?", kind: "question", persona: "Dana" }, 1],
    ],
    [
      "mock say and completed",
      [
        ev("mock.thinking", {}),
        ev("mock.say", { say_id: "s1", text: "Hello!", kind: "smalltalk" }),
        ev("mock.thinking", {}),
        ev("mock.completed", { score: 7 }),
      ],
      (s) => [s.mockLine, s.mockThinking, s.mockCompleted, s.mockSummary],
      [{ id: "s1", text: "Hello!", kind: "smalltalk" }, false, true, { score: 7 }],
    ],
    [
      "settings merge into effective and requested; null experience means automatic",
      [
        { type: "local/settings", fields: { experience: "senior", style: "concise" } },
        { type: "local/settings", fields: { experience: null } },
      ],
      (s) => [s.settings.style, "experience" in s.settings, s.requestedSettings],
      ["concise", false, { style: "concise" }],
    ],
    [
      "pause is ignored once ended",
      [
        ev("session.ended", { state: "ended", settings: {} }),
        { type: "local/pause", paused: true },
      ],
      (s) => [s.state, s.userPaused],
      ["ended", false],
    ],
    [
      "resuming from paused listens; resuming otherwise keeps the state",
      [ev("state.changed", { state: "generating" }), { type: "local/pause", paused: false }],
      (s) => s.state,
      "generating",
    ],
    [
      "clear drops current, pinned and browsing",
      [
        ...answered("a1", "q1"),
        ...answered("a2", "q2"),
        { type: "local/view", id: "a1" },
        { type: "local/pin", id: "a2", pinned: true },
        { type: "local/clear" },
      ],
      (s) => [
        s.currentAnswerId,
        s.currentQuestionId,
        s.pinnedAnswerId,
        s.viewedAnswerId,
        s.browseFromAnswerId,
      ],
      [null, null, null, null, null],
    ],
    [
      "pinning an unknown id changes nothing; unpinning another id keeps the pin",
      [
        ...answered("a1", "q1"),
        { type: "local/pin", id: "a1", pinned: true },
        { type: "local/pin", id: "zz", pinned: true },
        { type: "local/pin", id: "a2", pinned: false },
      ],
      (s) => s.pinnedAnswerId,
      "a1",
    ],
    [
      "browsing remembers the answer that was current when it began",
      [
        ...answered("a1", "q1"),
        ...answered("a2", "q2"),
        { type: "local/view", id: "a1" },
        ...answered("a3", "q3"),
        { type: "local/view", id: "a2" },
      ],
      (s) => [s.viewedAnswerId, s.browseFromAnswerId],
      ["a2", "a2"],
    ],
    [
      "viewing an unknown id stops browsing",
      [...answered("a1", "q1"), { type: "local/view", id: "a1" }, { type: "local/view", id: "zz" }],
      (s) => [s.viewedAnswerId, s.browseFromAnswerId],
      [null, null],
    ],
  ])("%s", (_name, actions, pick, expected) => {
    expect(pick(run(actions))).toEqual(expected);
  });
});

describe("malformed event data", () => {
  it.each<LiveAction>([
    ev("transcript.final", {} as never),
    ev("answer.chunk", { answer_id: "a1" } as never),
    ev("answer.started", {} as never),
    ev("question.detected", {} as never),
    ev("provider.status", {} as never),
  ])("$type without its fields leaves the state alone", (action) => {
    const s = initialLiveState();
    expect(liveReducer(s, action)).toBe(s);
  });
});
