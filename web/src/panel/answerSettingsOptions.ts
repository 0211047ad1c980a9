// The answer settings' choices, labels and hints.
import type { AnswerLength, AnswerStyle, ResponseTiming, ThinkingLevel } from "../live";
import { ANSWER_STYLE_OPTIONS, THINKING_OPTIONS, TIMING_OPTIONS } from "../setup/answerOptions";

export interface Choice<T extends string> {
  value: T;
  label: string;
  hint: string;
}

export const LENGTH_CHOICES: Choice<AnswerLength>[] = [
  {
    value: "auto",
    label: "Auto",
    hint: "Auto — sized to each question: a sentence or two for a quick one, more for a deep one",
  },
  { value: "short", label: "30s", hint: "Short — about 20–30 seconds of speaking" },
  { value: "standard", label: "60s", hint: "Standard — about 45–75 seconds" },
  { value: "detailed", label: "Detailed", hint: "Detailed — about 90–150 seconds" },
];

// The same waits, styles and reasoning levels the setup screen offers; the lengths above are the
// panel's own shorter labels.
export const TIMING_CHOICES: Choice<ResponseTiming>[] = [...TIMING_OPTIONS];
export const STYLE_CHOICES: Choice<AnswerStyle>[] = [...ANSWER_STYLE_OPTIONS];
export const THINKING_CHOICES: Choice<ThinkingLevel>[] = [...THINKING_OPTIONS];
