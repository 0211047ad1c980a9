// Key points of the displayed answer with their coverage. Coverage is sticky per answer, and a
// hand mark on a point overrides whatever the words say for that answer.
import { useMemo, useState } from "react";
import type { AnswerRecord } from "../../live/liveState";
import { spokenTextSince, type TurnLike } from "../turns";
import { applyHandMarks, computeCoverage, nextPointIndex } from "./coverage";
import { keyPointsFor } from "./derive";

interface Tracking {
  answerId: string;
  sticky: ReadonlySet<number>;
  marks: ReadonlyMap<number, boolean>;
}

const fresh = (answerId: string): Tracking => ({ answerId, sticky: new Set(), marks: new Map() });

export interface KeyPointsView {
  points: string[];
  covered: boolean[];
  next: number;
  toggle: (index: number) => void;
}

export function useKeyPoints(answer: AnswerRecord, turns: readonly TurnLike[]): KeyPointsView {
  const [tracking, setTracking] = useState(() => fresh(answer.answer_id));
  const current = tracking.answerId === answer.answer_id ? tracking : fresh(answer.answer_id);

  const complete = answer.status === "complete";
  const content = answer.answer;
  const points = useMemo(() => keyPointsFor(content, complete), [content, complete]);
  const spoken = useMemo(
    () => spokenTextSince(turns, answer.spoken_from),
    [turns, answer.spoken_from],
  );
  const computed = useMemo(
    () =>
      computeCoverage({
        points,
        directAnswer: content.direct_answer,
        spokenText: spoken,
        coveredBefore: current.sticky,
      }),
    [points, content.direct_answer, spoken, current.sticky],
  );

  // Remember what is covered now, so it stays covered whatever is said next.
  const newlyCovered = computed.some((covered, index) => covered && !current.sticky.has(index));
  if (newlyCovered || current !== tracking) {
    const sticky = new Set(current.sticky);
    computed.forEach((covered, index) => covered && sticky.add(index));
    setTracking({ ...current, sticky });
  }

  const covered = applyHandMarks(computed, current.marks);
  const toggle = (index: number) => {
    const marked = !covered[index];
    setTracking((state) => {
      const marks = new Map(state.marks);
      marks.set(index, marked);
      return { ...state, marks };
    });
  };
  return { points, covered, next: nextPointIndex(covered), toggle };
}
