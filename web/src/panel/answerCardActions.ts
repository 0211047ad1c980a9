// Which of the answer card's re-asks the displayed answer offers, bound to the live actions.
import {
  codingLanguageOffered,
  reaskOptions,
  type AnswerRecord,
  type LiveSessionActions,
  type LiveState,
} from "../live";
import type { ResizeActions } from "../answer/AnswerHeader";
import type { CodingLanguage } from "../../../protocol/live";

export interface AnswerCardActions {
  onRetry: (() => void) | null;
  resize: ResizeActions | null;
  onSimpler: (() => void) | null;
  onCodingLanguage: ((language: CodingLanguage) => void) | null;
}

type Actions = Pick<
  LiveSessionActions,
  "retry" | "shorter" | "longer" | "simpler" | "changeCodingLanguage"
>;

export function answerCardActions(
  state: LiveState,
  answer: AnswerRecord | null,
  actions: Actions,
): AnswerCardActions {
  const options = reaskOptions(state, answer);
  const { shorter, longer } = options;
  return {
    onRetry: options.retry ? actions.retry : null,
    resize:
      shorter && longer
        ? {
            shorter: shorter.available ? actions.shorter : null,
            longer: longer.available ? actions.longer : null,
          }
        : null,
    onSimpler: options.simpler ? actions.simpler : null,
    onCodingLanguage: codingLanguageOffered(state, answer) ? actions.changeCodingLanguage : null,
  };
}

/** The language answers are written in, for the read-aloud voice. */
export function sessionAnswerLanguage(session: Record<string, unknown>): string | undefined {
  for (const key of ["answer_language", "language"]) {
    const value = session[key];
    if (typeof value === "string" && value.trim()) return value;
  }
  return undefined;
}
