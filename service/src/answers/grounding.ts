export interface GroundingDoc {
  id: string;
  title: string;
  kind: string;
  text: string;
}

export interface Grounding {
  sentence: string;
  doc: GroundingDoc;
}

const stop = new Set(
  "the a an and or but to of in on at for with by from is are was were be it this that you your i me my we our how what why when which would could can do did tell about".split(
    " ",
  ),
);

const words = (s: string) =>
  s
    .toLowerCase()
    .split(/[^a-z0-9+#]+/)
    .filter((w) => w.length > 2 && !stop.has(w));

/**
 * The sentence of the session's documents that shares the most words with the question (resume
 * sentences win ties), so that examples come from the user's own background.
 */
export function bestSentence(
  question: string,
  docs: readonly GroundingDoc[],
): Grounding | undefined {
  const q = new Set(words(question));
  let best: Grounding | undefined;
  let bestScore = 0;
  for (const doc of docs) {
    const bonus = doc.kind === "resume" ? 0.5 : 0;
    for (const raw of doc.text.split(/(?<=[.!?])\s+|\n+/)) {
      const sentence = raw.trim().replace(/\s+/g, " ");
      if (sentence.length < 20 || sentence.length > 400) continue;
      const score = words(sentence).filter((w) => q.has(w)).length + bonus;
      if (score > bestScore) {
        bestScore = score;
        best = { sentence, doc };
      }
    }
  }
  if (best) return best;
  // No overlap: still use the first substantial line of a resume as the example.
  const resume = docs.find((d) => d.kind === "resume") ?? docs[0];
  const line = resume?.text
    .split(/(?<=[.!?])\s+|\n+/)
    .map((s) => s.trim())
    .find((s) => s.length >= 20 && s.length <= 400);
  return resume && line ? { sentence: line, doc: resume } : undefined;
}
