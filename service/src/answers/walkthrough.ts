import type { AnswerContent, SpokenWalkthrough } from "../live/wire.js";

const sentences = (s: string) =>
  s
    .split(/(?<=[.!?])\s+/)
    .map((x) => x.trim())
    .filter(Boolean);

/** A spoken walkthrough for a code answer that came without one: three lines while writing. */
export function walkthroughFor(a: AnswerContent): SpokenWalkthrough {
  if (a.walkthrough?.commentary.length === 3) return a.walkthrough;
  const said = sentences(a.direct_answer);
  const points = [...a.talking_points, ...said.slice(1)];
  const commentary = [0, 1, 2].map(
    (i) =>
      points[i] ??
      [
        "I set up what I need first.",
        "Then I write the main loop.",
        "Finally I handle the result.",
      ][i]!,
  );
  const time = a.time_complexity ?? "linear";
  const space = a.space_complexity ?? "constant";
  return {
    intuition: said[0] ?? "I'd start from the simplest approach and improve it.",
    commentary,
    complexity_defense: `Time is ${time} and extra space is ${space}, because every step does a constant amount of work per item.`,
  };
}
