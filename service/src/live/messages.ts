import { classifyQuestion } from "../answers/classify.js";
import { genericSpec } from "../answers/generic.js";
import { cancelCurrent, runAnswer } from "./answerer.js";
import { SCREENSHOT_QUESTION, type SessionCore } from "./session-core.js";
import { applyPatch, readSettingsPatch } from "./settings.js";
import type { AnswerSize, Speaker } from "./wire.js";

const sizes: readonly AnswerSize[] = ["brief", "short", "medium", "long", "detailed"];
const speakers: readonly Speaker[] = ["interviewer", "candidate", "other", "unknown"];
const maxChatChars = 4000;

type Data = Record<string, unknown>;

function parse(raw: string): { type: string; data: Data } | string {
  let msg: unknown;
  try {
    msg = JSON.parse(raw);
  } catch {
    return "Messages must be JSON.";
  }
  if (!msg || typeof msg !== "object" || Array.isArray(msg)) return "Messages must be objects.";
  const m = msg as Record<string, unknown>;
  if (m.v !== 1) return "Unsupported protocol version.";
  if (typeof m.type !== "string") return "Messages need a type.";
  if (!m.data || typeof m.data !== "object" || Array.isArray(m.data))
    return `${m.type}: data must be an object.`;
  return { type: m.type, data: m.data as Data };
}

/** Applies one JSON message from the page to the live session. */
export function dispatchMessage(live: SessionCore, raw: string): void {
  const msg = parse(raw);
  if (typeof msg === "string") return live.sendError("invalid_event", msg);
  const { type, data } = msg;
  if (live.ended) return;
  if (type !== "session.start" && !live.started)
    return live.sendError("not_started", `${type}: send session.start first.`);
  const handler = handlers[type];
  if (!handler) return live.sendError("invalid_event", `${type}: unknown message type.`);
  handler(live, data);
}

const handlers: Record<string, (live: SessionCore, data: Data) => void> = {
  "session.start": (live, data) => {
    const read = readSettingsPatch(data.settings);
    live.start((s) => applyPatch(s, read));
    if (read.refused.length)
      live.sendError("invalid_event", `session.start: ignored ${read.refused.join(", ")}.`);
  },
  "session.pause": (live) => live.pause(),
  "session.resume": (live) => live.resume(),
  "session.end": (live) => live.end(false),
  "settings.update": (live, data) => {
    const read = readSettingsPatch(data);
    live.settings = applyPatch(live.settings, read);
    if (read.refused.length)
      live.sendError("invalid_event", `settings.update: ignored ${read.refused.join(", ")}.`);
  },
  "answer.request": (live, data) => {
    const size = sizes.find((s) => s === data.size);
    const simpler = data.simpler === true;
    const text =
      typeof data.question_text === "string" ? data.question_text.trim().slice(0, 2000) : "";
    if (text === SCREENSHOT_QUESTION) {
      const shot = live.lastScreenshotQuestion();
      if (!shot)
        return live.sendError("screenshot_expired", "That screenshot is gone. Take a new one.");
      live.background(live.answerQuestion(shot, "screenshot", { size, simpler }));
      return;
    }
    if (text) {
      live.background(live.answerQuestion(live.questionFor(text), "manual", { size, simpler }));
      return;
    }
    const current = live.questions.at(-1);
    if (current) {
      live.background(live.answerQuestion(current, "manual", { size, simpler }));
      return;
    }
    const lastHeard = [...live.turns.values()].reverse().find((t) => t.speaker !== "candidate");
    if (!lastHeard) return live.sendError("no_question", "There's no question to answer yet.");
    live.background(
      live.answerQuestion(live.questionFor(lastHeard.text), "manual", { size, simpler }),
    );
  },
  "answer.stop": (live) => cancelCurrent(live, "stopped"),
  "answer.clear": (live) => cancelCurrent(live, "cleared"),
  "answer.pin": (live, data) => {
    if (typeof data.answer_id !== "string" || typeof data.pinned !== "boolean")
      return live.sendError("invalid_event", "answer.pin needs answer_id and pinned.");
    if (data.pinned) live.pinned.add(data.answer_id);
    else live.pinned.delete(data.answer_id);
  },
  "chat.message": (live, data) => {
    const text = typeof data.text === "string" ? data.text.trim() : "";
    if (!text) return live.sendError("invalid_event", "chat.message needs some text.");
    if (text.length > maxChatChars)
      return live.sendError(
        "invalid_event",
        `chat.message is longer than ${maxChatChars} characters.`,
      );
    const speed = live.simulation?.speed ?? 1;
    // "Now in <language>" re-writes the last code answer in the language just chosen.
    if (/^now in\b/i.test(text) && live.lastCode) {
      const { req } = live.lastCode;
      live.background(
        runAnswer(live, { ...req, question: undefined, text, source: "chat", speed }),
      );
      return;
    }
    const type = classifyQuestion(text);
    live.background(
      runAnswer(live, { text, type, spec: genericSpec(type, text), source: "chat", speed }),
    );
  },
  "speaker.correct": (live, data) => {
    const speaker = speakers.find((s) => s === data.speaker);
    if (typeof data.turn_id !== "string" || !speaker)
      return live.sendError("invalid_event", "speaker.correct needs turn_id and a known speaker.");
    if (!live.correctSpeaker(data.turn_id, speaker))
      live.sendError("invalid_event", "speaker.correct: no such turn.");
  },
  "mock.next": (live) => mockOnly(live, "mock.next", () => live.mock!.next()),
  "mock.answer": (live, data) =>
    mockOnly(live, "mock.answer", () => {
      const text = typeof data.text === "string" ? data.text.trim() : "";
      if (!text || text.length > 4000)
        return live.sendError("invalid_event", "mock.answer needs 1 to 4000 characters of text.");
      live.mock!.answer(text);
    }),
  "mock.voice": (live) => mockOnly(live, "mock.voice", () => undefined),
  "dev.simulate": (live, data) => {
    const replay = live.scripts.replay(live, data.fixture, data.speed);
    if (typeof replay === "string") return live.sendError("invalid_event", replay);
    live.simulation?.stop();
    live.simulation = replay;
    live.background(replay.run());
  },
};

function mockOnly(live: SessionCore, type: string, fn: () => void) {
  if (!live.mock)
    return live.sendError("invalid_event", `${type}: this session is not a mock interview.`);
  fn();
}
