import type { AnswerSpec } from "../answers/spec.js";
import type { QuestionType, Speaker } from "../live/wire.js";

export interface FixtureLine {
  speaker: Speaker;
  text: string;
  /** The line is a question the service detects (and answers when auto answer is on). */
  question?: { type: QuestionType; follow_up?: boolean; spec?: AnswerSpec };
  /** The line finishes the previous question: it is updated with the joined text. */
  extends_question?: boolean;
  /** The user's own voice heard again on the other party's channel. */
  echo?: boolean;
}

export type Fixture = readonly FixtureLine[];
