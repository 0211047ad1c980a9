// Which transcript lines are on show and how they group by speaker. Only the shown tail of a long
// session is walked, so a two-hour transcript costs no more per event than a short one.
import type { LiveState, TurnRecord } from "../live";

export const GROUP_GAP_MS = 90_000;
export const KEEP_LINES = 200;
export const TRIM_ABOVE_LINES = 240;

export const SPEAKER_LABELS: Record<string, string> = {
  interviewer: "Interviewer",
  candidate: "You",
  other: "Other",
  unknown: "Speaker",
};

export interface ShownLines {
  lines: TurnRecord[];
  /** Earlier lines not shown (counted up to KEEP_LINES). */
  hidden: number;
}

/** The last `limit` non-echo turns (all of them when `limit` is null). */
export function shownLines(
  state: Pick<LiveState, "turnOrder" | "turns">,
  limit: number | null,
): ShownLines {
  const lines: TurnRecord[] = [];
  let hidden = 0;
  for (let i = state.turnOrder.length - 1; i >= 0; i--) {
    const turn = state.turns.get(state.turnOrder[i]!);
    if (!turn || turn.echo) continue;
    if (limit === null || lines.length < limit) lines.push(turn);
    else if (++hidden >= KEEP_LINES) break;
  }
  lines.reverse();
  return { lines, hidden };
}

/** Non-echo turns after position `from` of `turnOrder`. */
export function linesAfter(state: Pick<LiveState, "turnOrder" | "turns">, from: number): number {
  let count = 0;
  for (let i = from; i < state.turnOrder.length; i++) {
    const turn = state.turns.get(state.turnOrder[i]!);
    if (turn && !turn.echo) count++;
  }
  return count;
}

/** Whether `turn` starts a new group after `previous`. */
export function startsGroup(previous: TurnRecord | undefined, turn: TurnRecord): boolean {
  if (!previous || previous.speaker !== turn.speaker) return true;
  if (turn.start_ms === null || previous.start_ms === null) return false;
  return turn.start_ms - previous.start_ms > GROUP_GAP_MS;
}

/** The speaker the swap button gives a turn. */
export function swappedSpeaker(turn: TurnRecord): "interviewer" | "candidate" {
  return turn.speaker === "candidate" ? "interviewer" : "candidate";
}
