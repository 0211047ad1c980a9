import type { Replay, SessionCore, StoredQuestion } from "../live/session-core.js";
import { timingDelayMs } from "../live/settings.js";
import { sleep } from "../live/timing.js";
import type { Fixture, FixtureLine } from "./fixture.js";

/** Milliseconds per spoken word and between turns, at speed 1. */
const wordMs = 280;
const gapMs = 700;
const wordsPerPartial = 3;

/**
 * Replays a scripted conversation on a live session as the speech provider would report it:
 * partial and final transcript turns, detected questions and, with auto answer on, the answers.
 * Time runs `speed` times faster; it stands still while the session is paused or detached.
 */
export class Simulation implements Replay {
  private readonly abort = new AbortController();
  private timeline = 0;

  constructor(
    private readonly live: SessionCore,
    private readonly fixture: Fixture,
    readonly speed: number,
  ) {}

  stop() {
    this.abort.abort();
  }

  get stopped() {
    return this.abort.signal.aborted || this.live.ended;
  }

  private async wait(ms: number) {
    await sleep(ms / (this.speed * this.live.pace), this.abort.signal);
    while (!this.stopped && this.live.held) await sleep(50, this.abort.signal);
  }

  async run(): Promise<void> {
    this.timeline = this.live.sessionMs();
    for (let i = 0; i < this.fixture.length; i++) {
      const line = this.fixture[i]!;
      if (line.extends_question) continue; // spoken together with its question
      await this.wait(gapMs);
      if (this.stopped) return;
      const turnId = await this.speak(line);
      if (this.stopped || !turnId || !line.question) continue;
      const question = this.detect(line, turnId);
      const next = this.fixture[i + 1];
      if (next?.extends_question) {
        const extraId = await this.speak(next);
        if (this.stopped || !extraId) return;
        this.live.updateQuestion(question, `${question.record.text} ${capitalise(next.text)}`);
      }
      if (this.live.settings.auto_answer) {
        await this.wait(timingDelayMs(this.live.settings));
        if (this.stopped) return;
        await this.live.answerQuestion(question, "auto", { speed: this.speed });
      }
    }
    if (!this.stopped && this.live.simulation === this) {
      this.live.simulation = undefined;
      this.live.setState("listening");
    }
  }

  private async speak(line: FixtureLine): Promise<string | undefined> {
    const live = this.live;
    const turnId = live.nextId("t");
    const words = line.text.split(/\s+/);
    const start = this.timeline;
    if (!line.echo) live.setState("speech_detected");
    for (let k = wordsPerPartial; k < words.length; k += wordsPerPartial) {
      live.emit("transcript.partial", {
        turn_id: turnId,
        speaker: line.speaker,
        text: words.slice(0, k).join(" "),
      });
      await this.wait(wordMs * wordsPerPartial);
      if (this.stopped) return undefined;
    }
    await this.wait(wordMs * Math.max(1, words.length % wordsPerPartial || wordsPerPartial));
    if (this.stopped) return undefined;
    this.timeline = start + words.length * wordMs;
    live.finalTurn({
      turn_id: turnId,
      speaker: line.speaker,
      text: line.text,
      start_ms: start,
      end_ms: this.timeline,
      ...(line.echo ? { echo: true } : {}),
    });
    this.timeline += gapMs;
    if (!line.question) live.setState("listening");
    return turnId;
  }

  private detect(line: FixtureLine, turnId: string): StoredQuestion {
    const q = line.question!;
    return this.live.detectQuestion(
      {
        turn_id: turnId,
        text: line.text,
        type: q.type,
        confidence: 0.93,
        is_follow_up: q.follow_up === true,
        source: "transcript",
      },
      q.spec,
    );
  }
}

const capitalise = (s: string) => s.charAt(0).toUpperCase() + s.slice(1);
