// The answer settings' choices, labels and hints.
import type { AnswerLength, AnswerStyle, ResponseTiming, ThinkingLevel } from "../live";
import { TIMING_OPTIONS } from "../setup/answerOptions";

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

// The same waits the setup screen offers.
export const TIMING_CHOICES: Choice<ResponseTiming>[] = [...TIMING_OPTIONS];

export const STYLE_CHOICES: Choice<AnswerStyle>[] = [
  { value: "natural", label: "Natural", hint: "Conversational, like a thoughtful person talking" },
  {
    value: "concise",
    label: "Concise",
    hint: "Confident and to the point — the answer first, only essentials",
  },
  { value: "story", label: "Story", hint: "Walks through a concrete example start to finish" },
];

export const THINKING_CHOICES: Choice<ThinkingLevel>[] = [
  { value: "off", label: "Off", hint: "Instant — first words in under a second" },
  { value: "low", label: "Low", hint: "Some reasoning — first words in ~3 s" },
  { value: "high", label: "High", hint: "More reasoning — first words in ~5 s" },
  { value: "max", label: "Max", hint: "Deepest reasoning — first words in ~5–6 s" },
];
