// Texts for answers that did not finish: on the answer card and in the chat list.

import type { AnswerRecord } from "./liveState";

export const ANSWER_FAILED_FALLBACK = "The answer couldn’t be generated.";

/** The card's note for a failed or cancelled answer; null otherwise. */
export function answerCardNote(answer: AnswerRecord): { text: string; tryAgain: boolean } | null {
  if (answer.status === "failed") {
    return {
      text: answer.error?.message || ANSWER_FAILED_FALLBACK,
      tryAgain: answer.error?.retryable !== false,
    };
  }
  if (answer.status !== "cancelled") return null;
  switch (answer.cancel_reason) {
    case "stopped":
      return {
        text:
          answer.source === "chat"
            ? "Stopped. Ask again in chat for the whole reply."
            : "Stopped. Press Answer to write it again.",
        tryAgain: false,
      };
    case "superseded":
      return { text: "Stopped — a newer question took over.", tryAgain: false };
    default:
      return { text: "Stopped.", tryAgain: false };
  }
}

/** The chat list's note for a cancelled reply, and whether "Ask again" goes with it. */
export function chatCancelNote(answer: AnswerRecord): { text: string; askAgain: boolean } | null {
  if (answer.status !== "cancelled") return null;
  const askAgain = Boolean(answer.prompt);
  const partway = answer.has_content;
  switch (answer.cancel_reason) {
    case "superseded":
      return {
        text: partway
          ? "Stopped part-way: a newer question took over."
          : "Stopped: a newer question took over.",
        askAgain,
      };
    case "session_ended":
      return { text: "Stopped: the session ended.", askAgain };
    default:
      return { text: partway ? "Stopped part-way." : "Stopped.", askAgain };
  }
}
