// Stepping through earlier answers: where the displayed answer sits in the history, and where a
// step would land.

import type { LiveState } from "./liveState";
import { answerHistory, displayedAnswer } from "./selectors";

export interface BrowseInfo {
  history: string[];
  liveIndex: number;
  index: number;
  total: number;
  position: number | null;
  label: string;
  canPrev: boolean;
  canNext: boolean;
  browsing: boolean;
  newAnswer: boolean;
}

export function browseInfo(state: LiveState): BrowseInfo {
  const history = answerHistory(state);
  const n = history.length;
  const current = state.currentAnswerId;
  const liveIndex = n > 0 && current !== null && history[n - 1] === current ? n - 1 : n;
  const shown = displayedAnswer(state);
  const at = shown ? history.indexOf(shown.answer_id) : -1;
  const index = at >= 0 ? at : liveIndex;
  const currentExists = current !== null && state.answers.has(current);
  const total = n + (currentExists && liveIndex === n ? 1 : 0);
  const position = at >= 0 ? at + 1 : shown ? total : null;
  const label =
    position !== null
      ? `${position} of ${total}`
      : `${total} earlier ${total === 1 ? "answer" : "answers"}`;
  const pinned = state.pinnedAnswerId !== null;
  const browsing = state.viewedAnswerId !== null && !pinned;
  return {
    history,
    liveIndex,
    index,
    total,
    position,
    label,
    canPrev: !pinned && index > 0,
    canNext: !pinned && index < liveIndex,
    browsing,
    newAnswer: browsing && state.currentAnswerId !== state.browseFromAnswerId,
  };
}

/**
 * The answer to view after stepping by -1 or +1: an id, null to go back to live, or undefined
 * when the step does nothing.
 */
export function stepTarget(state: LiveState, step: -1 | 1): string | null | undefined {
  const info = browseInfo(state);
  if ((step < 0 && !info.canPrev) || (step > 0 && !info.canNext)) return undefined;
  const target = Math.min(info.liveIndex, Math.max(0, info.index + step));
  if (target === info.index) return undefined;
  if (target === info.liveIndex) return null;
  return info.history[target];
}
