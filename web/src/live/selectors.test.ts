import { describe, expect, it } from "vitest";
import { answerAsPlainText } from "./answerText";
import { browseInfo, stepTarget } from "./browsing";
import type { LiveAction } from "./liveActions";
import { initialLiveState, type LiveState } from "./liveState";
import { codingLanguageChange, reaskOptions } from "./reasking";
import {
  answerHistory,
  displayedAnswer,
  displayedQuestion,
  lastScreenshotQuestion,
  reaskSource,
  simulationOffered,
} from "./selectors";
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

const view = (id: string | null): LiveAction => ({ type: "local/view", id });
const pin = (id: string, pinned = true): LiveAction => ({ type: "local/pin", id, pinned });
const failed = (id: string) =>
  ev("answer.failed", { answer_id: id, error: { code: "x", message: "m", retryable: true } });

describe("developer replay", () => {
  const sessionStarted = (extra: Record<string, unknown> = {}) =>
    ev("session.started", { state: "listening", settings: {}, ...extra });
  const stt = (state: string) => ev("provider.status", { provider: "stt", state });

  it.each<[string, LiveAction[], boolean]>([
    ["before the session starts", [], false],
    ["a development service", [sessionStarted({ development: true })], true],
    [
      "a development service with a real recogniser",
      [sessionStarted({ development: true }), stt("ready")],
      true,
    ],
    ["a service that does not say (production)", [sessionStarted(), stt("ready")], false],
    ["speech on the mock provider alone is not enough", [sessionStarted(), stt("mock")], false],
    ["anything but true is not a yes", [sessionStarted({ development: "yes" })], false],
    [
      "a later start from a service that does not say takes it back",
      [sessionStarted({ development: true }), sessionStarted()],
      false,
    ],
  ])("%s → %s", (_name, actions, offered) => {
    expect(simulationOffered(run(actions))).toBe(offered);
  });
});

describe("answer history", () => {
  it.each<[string, LiveAction[], string[]]>([
    [
      "two answers for one question show once, as the later one, at the end",
      [...answered("a1", "q1"), ...answered("a2", "q2"), ...answered("a3", "q1")],
      ["a2", "a3"],
    ],
    ["a failed answer never shows", [...answered("a1", "q1"), failed("a1")], []],
    ["an answer without content does not show", [started("a1", "q1")], []],
    [
      "answers without a question are keyed by their own id",
      [chunk("x1", "one"), chunk("x2", "two")],
      ["x1", "x2"],
    ],
  ])("%s", (_name, actions, expected) => {
    expect(answerHistory(run(actions))).toEqual(expected);
  });
});

describe("displayed question and answer", () => {
  it.each<[string, LiveAction[], string | null, string | null]>([
    ["the current ones", [question("q1"), ...answered("a1", "q1")], "a1", "q1"],
    [
      "browsing shows the viewed answer's question",
      [
        question("q1"),
        ...answered("a1", "q1"),
        question("q2"),
        ...answered("a2", "q2"),
        view("a1"),
      ],
      "a1",
      "q1",
    ],
    [
      "a pin wins over browsing",
      [
        question("q1"),
        ...answered("a1", "q1"),
        question("q2"),
        ...answered("a2", "q2"),
        view("a2"),
        pin("a1"),
      ],
      "a1",
      "q1",
    ],
    [
      "a chat reply gets a made-up question",
      [
        { type: "local/chat_sent", id: "u1", text: "Why?", ts: 1 },
        started("c1", "", { source: "chat" }),
      ],
      "c1",
      "chat:c1",
    ],
    ["nothing at first", [], null, null],
  ])("%s", (_name, actions, answerId, questionId) => {
    const s = run(actions);
    expect(displayedAnswer(s)?.answer_id ?? null).toBe(answerId);
    expect(displayedQuestion(s)?.question_id ?? null).toBe(questionId);
  });

  it("the made-up chat question carries the prompt", () => {
    const s = run([
      { type: "local/chat_sent", id: "u1", text: "Why?", ts: 1 },
      started("c1", "", { source: "chat" }),
      ev("answer.completed", {
        answer_id: "c1",
        answer: content("Because", { type: "behavioral" }),
        latency: 1,
      }),
    ]);
    expect(displayedQuestion(s)).toEqual({
      question_id: "chat:c1",
      turn_id: null,
      text: "Why?",
      type: "behavioral",
      confidence: 1,
      is_follow_up: false,
      source: "chat",
    });
  });
});

describe("browsing", () => {
  const three = [
    ...answered("a1", "q1"),
    ...answered("a2", "q2"),
    ...answered("a3", "q3"),
  ] as LiveAction[];

  it.each<[string, LiveAction[], Partial<ReturnType<typeof browseInfo>>]>([
    [
      "live on the newest answer",
      three,
      {
        liveIndex: 2,
        index: 2,
        total: 3,
        position: 3,
        label: "3 of 3",
        canPrev: true,
        canNext: false,
      },
    ],
    [
      "a new answer without content counts as one more, at the live end",
      [...three, started("a4", "q4")],
      { liveIndex: 3, index: 3, total: 4, position: 4, label: "4 of 4" },
    ],
    [
      "browsing an earlier answer",
      [...three, view("a1")],
      { index: 0, position: 1, label: "1 of 3", canPrev: false, canNext: true, browsing: true },
    ],
    [
      "a new answer arriving while browsing is flagged",
      [...answered("a1", "q1"), ...answered("a2", "q2"), view("a1"), ...answered("a3", "q3")],
      { browsing: true, newAnswer: true },
    ],
    [
      "pinning disables previous and next",
      [...three, pin("a2")],
      { index: 1, canPrev: false, canNext: false, browsing: false },
    ],
    [
      "no answer shown reads as earlier answers",
      [...three, { type: "local/clear" }],
      { position: null, label: "3 earlier answers", liveIndex: 3, total: 3 },
    ],
    [
      "one earlier answer",
      [...answered("a1", "q1"), { type: "local/clear" }],
      { label: "1 earlier answer" },
    ],
  ])("%s", (_name, actions, expected) => {
    expect(browseInfo(run(actions))).toMatchObject(expected);
  });

  it.each<[string, LiveAction[], -1 | 1, string | null | undefined]>([
    ["back from live", [], -1, "a2"],
    ["forward from live does nothing", [], 1, undefined],
    ["forward onto the live answer stops browsing", [view("a2")], 1, null],
    ["back from the first does nothing", [view("a1")], -1, undefined],
    ["nothing while pinned", [pin("a2")], -1, undefined],
  ])("step: %s", (_name, extra, step, expected) => {
    const s = run([
      ...answered("a1", "q1"),
      ...answered("a2", "q2"),
      ...answered("a3", "q3"),
      ...extra,
    ]);
    expect(stepTarget(s, step)).toBe(expected);
  });
});

describe("re-asking", () => {
  const shot = (id: string) => question(id, "📷 Screenshot");

  it("only the answer of the newest screenshot question can be retried", () => {
    const s = run([
      shot("s1"),
      ...answered("a1", "s1", { source: "screenshot" }),
      shot("s2"),
      ...answered("a2", "s2", { source: "screenshot" }),
    ]);
    expect(lastScreenshotQuestion(s)?.question_id).toBe("s2");
    expect(reaskSource(s, s.answers.get("a1")!)).toBeNull();
    expect(reaskSource(s, s.answers.get("a2")!)).toEqual({
      via: "answer",
      text: "📷 Screenshot",
      screenshot: true,
    });
    expect(reaskOptions(s, s.answers.get("a2")!).shorter).toBeNull();
  });

  it("a chat reply is retried through chat, and never without a prompt", () => {
    const s = run([
      { type: "local/chat_sent", id: "u1", text: "Why?", ts: 1 },
      started("c1", "", { source: "chat" }),
      started("c2", "", { source: "chat" }),
    ]);
    expect(reaskSource(s, s.answers.get("c1")!)).toEqual({ via: "chat", text: "Why?" });
    expect(reaskSource(s, s.answers.get("c2")!)).toBeNull();
  });

  const sized = (
    length: "auto" | "short" | "standard" | "detailed",
    size?: "brief" | "medium" | "detailed",
  ): LiveState =>
    run(
      [question("q1", "What is a mutex?"), ...answered("a1", "q1", size ? { size } : {})],
      initialLiveState({ length }),
    );

  it.each<[string, LiveState, unknown, unknown]>([
    [
      "auto length, detailed size: Longer not offered, Shorter goes to long",
      sized("auto", "detailed"),
      { available: true, request: { text: "What is a mutex?", size: "long" } },
      { available: false, request: null },
    ],
    [
      "auto length, brief size: Shorter not offered",
      sized("auto", "brief"),
      { available: false, request: null },
      { available: true, request: { text: "What is a mutex?", size: "short" } },
    ],
    ["auto length without a size: neither", sized("auto"), null, null],
    [
      "short length: Shorter not offered, Longer sets standard",
      sized("short", "medium"),
      { available: false, request: null },
      { available: true, request: { setLength: "standard", text: "What is a mutex?" } },
    ],
    [
      "detailed length: Longer not offered",
      sized("detailed"),
      { available: true, request: { setLength: "standard", text: "What is a mutex?" } },
      { available: false, request: null },
    ],
  ])("%s", (_name, s, shorter, longer) => {
    const options = reaskOptions(s, s.answers.get("a1")!);
    expect(options.shorter).toEqual(shorter);
    expect(options.longer).toEqual(longer);
  });

  it.each<[string, LiveAction[]]>([
    ["still streaming", [question("q1"), started("a1", "q1", { size: "short" })]],
    [
      "the session ended",
      [
        question("q1"),
        ...answered("a1", "q1", { size: "short" }),
        ev("session.ended", { state: "ended", settings: {} }),
      ],
    ],
    ["a chat reply", [question("q1"), ...answered("a1", "q1", { size: "short", source: "chat" })]],
  ])("no shorter, longer or simpler when %s", (_name, actions) => {
    const s = run(actions, initialLiveState({ length: "auto" }));
    const options = reaskOptions(s, s.answers.get("a1")!);
    expect([options.shorter, options.longer, options.simpler]).toEqual([null, null, null]);
  });

  it("simpler keeps the answer's size", () => {
    const s = sized("auto", "medium");
    expect(reaskOptions(s, s.answers.get("a1")!).simpler).toEqual({
      text: "What is a mutex?",
      size: "medium",
    });
  });

  it.each<[string, LiveAction[], unknown]>([
    [
      "a complete current chat reply asks again in chat",
      [
        { type: "local/chat_sent", id: "u1", text: "Reverse a list", ts: 1 },
        started("c1", "", { source: "chat" }),
        completed("c1", "def f(): ..."),
      ],
      { chat: "Now in C++" },
    ],
    [
      "a streaming chat reply only changes the setting",
      [
        { type: "local/chat_sent", id: "u1", text: "Reverse a list", ts: 1 },
        started("c1", "", { source: "chat" }),
      ],
      {},
    ],
    [
      "an answer re-asks its question",
      [question("q1", "Sort it"), ...answered("a1", "q1")],
      {
        questionText: "Sort it",
      },
    ],
  ])("coding language: %s", (_name, actions, expected) => {
    const s = run(actions);
    expect(codingLanguageChange(s, displayedAnswer(s), "cpp")).toEqual(expected);
  });
});

describe("answer as plain text", () => {
  it("joins the parts in order and drops empty ones", () => {
    const text = answerAsPlainText(
      content("First.\n\nSecond.", {
        talking_points: ["Point one", "", "Point two"],
        design: [{ title: "Cache", text: "Redis in front" }],
        debug: { root_cause: "Off by one", fix: "Use <=", why: "", diff: "-a\n+b" },
        code: { content: "print(1)", language: "python" },
        example: "At Acme",
      }),
    );
    expect(text).toBe(
      [
        "First.\n\nSecond.",
        "- Point one",
        "- Point two",
        "",
        "Cache: Redis in front",
        "",
        "Root cause: Off by one",
        "Minimal fix: Use <=",
        "",
        "-a\n+b",
        "",
        "print(1)",
        "",
        "Example: At Acme",
      ].join("\n"),
    );
  });

  it("an answer with only a direct answer is just that", () => {
    expect(answerAsPlainText(content("  Just this.  "))).toBe("Just this.");
  });
});

it("connection reports do not touch browsing", () => {
  const s = run([...answered("a1", "q1"), ...answered("a2", "q2"), view("a1"), connection("open")]);
  expect(browseInfo(s).browsing).toBe(true);
});
