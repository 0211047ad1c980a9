// Key points of the displayed answer with their coverage. Coverage is sticky per answer, and a
// hand mark on a point overrides whatever the words say for that answer.
import { useMemo, useState } from "react";
import type { AnswerRecord } from "../../live/liveState";
import { spokenTextSince, type TurnLike } from "../turns";
import { applyHandMarks, computeCoverage, nextPointIndex } from "./coverage";
import { keyPointsFor } from "./derive";
import type { KeyPointMemory } from "./keyPointMemory";

export interface KeyPointsView {
  points: string[];
  covered: boolean[];
  next: number;
  toggle: (index: number) => void;
}

export function useKeyPoints(
  answer: AnswerRecord,
  turns: readonly TurnLike[],
  memory: KeyPointMemory,
): KeyPointsView {
  const [, setMarksVersion] = useState(0);
  const id = answer.answer_id;
  const complete = answer.status === "complete";
  const content = answer.answer;
  const points = useMemo(() => keyPointsFor(content, complete), [content, complete]);
  const spoken = useMemo(
    () => spokenTextSince(turns, answer.spoken_from),
    [turns, answer.spoken_from],
  );

  // Cheap (a handful of points and sentences), so it runs on every render against the memory.
  const computed = computeCoverage({
    points,
    directAnswer: content.direct_answer,
    spokenText: spoken,
    coveredBefore: memory.coveredBefore(id),
  });
  memory.remember(id, computed);
  const covered = applyHandMarks(computed, memory.marks(id));

  const toggle = (index: number) => {
    memory.mark(id, index, !covered[index]);
    setMarksVersion((version) => version + 1);
  };
  return { points, covered, next: nextPointIndex(covered), toggle };
}
