import type { AnswerSpec } from "../answers/spec.js";
import type { AnswerSize, AnswerSource, QuestionRecord } from "./wire.js";

export interface AnswerRequest {
  /** The question answered; absent for chat replies. */
  question?: QuestionRecord;
  text: string;
  type: string;
  spec: AnswerSpec;
  source: AnswerSource;
  size?: AnswerSize;
  simpler?: boolean;
  /** Replay speed (1 for answers the user asked for outside a replay). */
  speed: number;
}

/** One answer being written; cancelling it stops further chunks at once. */
export class AnswerRun {
  private readonly abort = new AbortController();
  finished = false;

  constructor(
    readonly id: string,
    readonly questionId: string,
  ) {}

  get cancelled() {
    return this.abort.signal.aborted;
  }

  get signal() {
    return this.abort.signal;
  }

  cancel() {
    this.abort.abort();
  }
}
