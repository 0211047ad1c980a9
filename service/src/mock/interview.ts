import type { MockRound, SessionCore } from "../live/session-core.js";
import { sleep } from "../live/timing.js";
import { questionsFor } from "./questions.js";

const thinkingMs = 400;
const questionsByMinutes: Record<number, number> = { 10: 3, 20: 5, 30: 7, 45: 9 };

interface Asked {
  question_id: string;
  text: string;
  answers: string[];
}

/**
 * A mock interview round: the service plays the interviewer, asks a question, listens to typed
 * answers, asks one follow-up when an answer is thin, and sums the round up at the end.
 */
export class MockInterview implements MockRound {
  private readonly questions: { text: string; type: string }[];
  private readonly total: number;
  private readonly persona: string;
  private readonly negotiation: boolean;
  private index = -1;
  private asked: Asked[] = [];
  private begun = false;
  private done = false;
  private busy = false;

  constructor(
    private readonly live: SessionCore,
    options: Record<string, unknown>,
  ) {
    const focus = typeof options.interview_type === "string" ? options.interview_type : "mixed";
    this.negotiation = focus === "negotiation";
    this.questions = questionsFor(focus);
    this.total = questionsByMinutes[Number(options.duration_minutes)] ?? 5;
    this.persona =
      typeof options.persona === "string"
        ? options.persona
        : this.negotiation
          ? "recruiter"
          : "hiring_manager";
  }

  begin() {
    if (this.begun) return;
    this.begun = true;
    this.live.emit("mock.say", {
      say_id: this.live.nextId("say"),
      text: this.negotiation
        ? "Thanks for making time. I'm glad to walk you through the offer."
        : "Hi, thanks for joining today. Let's get started.",
      kind: "smalltalk",
    });
    this.ask(false);
  }

  private ask(followUp: boolean) {
    if (!followUp) this.index += 1;
    if (this.index >= this.total) return this.complete();
    const q = this.questions[this.index % this.questions.length]!;
    const text = followUp
      ? "Can you go deeper on that? What exactly did you do, and what was the result?"
      : q.text;
    const question_id = this.live.nextId("mq");
    this.asked.push({ question_id, text, answers: [] });
    this.live.emit("mock.question", {
      question_id,
      text,
      is_follow_up: followUp,
      question_type: q.type,
      speaker: { persona: this.persona },
      ...(this.negotiation ? { negotiation: true } : {}),
      one_way: false,
      index: this.index + 1,
      total: this.total,
    });
  }

  private async think(then: () => void) {
    if (this.busy) return;
    this.busy = true;
    this.live.emit("mock.thinking", {});
    await sleep(thinkingMs / ((this.live.simulation?.speed ?? 1) * this.live.pace));
    this.busy = false;
    if (!this.live.ended && !this.done) then();
  }

  next() {
    if (this.done) return this.live.sendError("invalid_event", "mock.next: the round is over.");
    this.live.background(this.think(() => this.ask(false)));
  }

  answer(text: string) {
    if (this.done) return this.live.sendError("invalid_event", "mock.answer: the round is over.");
    const current = this.asked.at(-1);
    current?.answers.push(text);
    const thin = text.split(/\s+/).length < 25;
    const wasFollowUp = this.asked.length > 1 && current?.text.startsWith("Can you go deeper");
    this.live.background(this.think(() => this.ask(thin && !wasFollowUp)));
  }

  private complete() {
    this.done = true;
    const answered = this.asked.filter((a) => a.answers.length).length;
    const words = this.asked
      .flatMap((a) => a.answers)
      .join(" ")
      .split(/\s+/)
      .filter(Boolean).length;
    this.live.emit("mock.completed", {
      questions_total: this.total,
      questions_answered: answered,
      score: Math.min(
        100,
        Math.round((answered / Math.max(1, this.total)) * 70 + Math.min(30, words / 20)),
      ),
      strengths: answered ? ["You answered every question you were asked."] : [],
      improvements:
        words / Math.max(1, answered) < 60
          ? ["Give more detail: the situation, your actions and a result."]
          : [],
      questions: this.asked.map((a) => ({
        question_id: a.question_id,
        text: a.text,
        answers: a.answers,
      })),
    });
  }
}
