// Pace and filler-word feedback on the user's current answer: their own turns since the
// interviewer last spoke.
import { isUserSpeech, type TurnLike } from "../turns";

const LONG_TALK_MS = 120_000;
const PACE_MIN_SPAN_MS = 20_000;
const FAST_WORDS_PER_MINUTE = 175;
const MIN_FILLERS = 5;
const FILLERS_PER_MINUTE = 6;
const FILLER = /\b(?:um+|uh+|erm+|uhm+|hmm+|you know|basically)\b/gi;

export interface SpeechStats {
  words: number;
  fillers: number;
  spanMs: number;
}

/** The user's turns after the last interviewer turn. */
export function currentUserTurns(turns: readonly TurnLike[]): TurnLike[] {
  let lastInterviewer = -1;
  turns.forEach((turn, index) => {
    if (turn.speaker === "interviewer") lastInterviewer = index;
  });
  return turns.slice(lastInterviewer + 1).filter(isUserSpeech);
}

export function speechStats(userTurns: readonly TurnLike[]): SpeechStats {
  let words = 0;
  let fillers = 0;
  let start = Infinity;
  let end = -Infinity;
  for (const turn of userTurns) {
    words += turn.text.split(/\s+/).filter(Boolean).length;
    fillers += turn.text.match(FILLER)?.length ?? 0;
    if (typeof turn.start_ms === "number") start = Math.min(start, turn.start_ms);
    if (typeof turn.end_ms === "number") end = Math.max(end, turn.end_ms);
  }
  const spanMs = Number.isFinite(start) && Number.isFinite(end) ? end - start : 0;
  return { words, fillers, spanMs };
}

function minutesAndSeconds(ms: number): string {
  const totalSeconds = Math.floor(ms / 1000);
  const seconds = totalSeconds % 60;
  return `${Math.floor(totalSeconds / 60)}:${String(seconds).padStart(2, "0")}`;
}

/** The tip for these turns, or null when the user's delivery is fine. */
export function deliveryTip(turns: readonly TurnLike[]): string | null {
  const { words, fillers, spanMs } = speechStats(currentUserTurns(turns));
  if (spanMs <= 0) return null;
  if (spanMs >= LONG_TALK_MS) {
    return `Talking for ${minutesAndSeconds(spanMs)}: land your point and stop`;
  }
  const minutes = spanMs / 60_000;
  const wordsPerMinute = words / minutes;
  if (spanMs >= PACE_MIN_SPAN_MS && wordsPerMinute > FAST_WORDS_PER_MINUTE) {
    return `Speaking fast, about ${Math.round(wordsPerMinute)} words a minute: slow down a little`;
  }
  if (fillers >= MIN_FILLERS && fillers / Math.max(0.5, minutes) > FILLERS_PER_MINUTE) {
    return `${fillers} filler words in this answer: pause instead of "um"`;
  }
  return null;
}

/** Changes whenever the user's current speech changes, to know when they went quiet. */
export function speechSignature(turns: readonly TurnLike[]): string {
  return currentUserTurns(turns)
    .map((turn) => `${turn.start_ms ?? ""}:${turn.end_ms ?? ""}:${turn.text}`)
    .join("\n");
}
