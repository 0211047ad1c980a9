// Decides which key points the user has already said, from the words of their own turns.
import { expansionSaid } from "./abbreviations";
import { stems, words } from "./words";

const SENTENCE_BREAK = /[.!?।。．？！\r\n]+/;

interface StemmedText {
  stems: ReadonlySet<string>;
  words: readonly string[];
}

function stemmed(text: string): StemmedText {
  return { stems: new Set(stems(text)), words: words(text) };
}

function isPresent(stem: string, text: StemmedText): boolean {
  return text.stems.has(stem) || expansionSaid(stem, text.words);
}

function countPresent(pointStems: readonly string[], text: StemmedText): number {
  return pointStems.filter((stem) => isPresent(stem, text)).length;
}

export function sentences(text: string): string[] {
  return text
    .split(SENTENCE_BREAK)
    .map((sentence) => sentence.trim())
    .filter(Boolean);
}

export interface CoverageInput {
  points: readonly string[];
  directAnswer: string;
  spokenText: string;
  /** Indexes covered earlier for this answer: coverage never goes back. */
  coveredBefore: ReadonlySet<number>;
}

function sentenceSaid(sentence: StemmedText, spoken: StemmedText, pointStemsSaid: number) {
  const size = sentence.stems.size;
  if (size < 4) return false;
  const said = [...sentence.stems].filter((stem) => spoken.stems.has(stem)).length;
  if (said >= 0.45 * size) return true;
  return pointStemsSaid >= 1 && said >= Math.max(3, 0.3 * size);
}

/** One flag per point, in order. */
export function computeCoverage(input: CoverageInput): boolean[] {
  const spoken = stemmed(input.spokenText);
  const answerSentences = sentences(input.directAnswer).map(stemmed);
  let lastMatched = 0;
  return input.points.map((point, index) => {
    const pointStems = stems(point);
    let matched: StemmedText | undefined;
    let best = 0;
    for (let i = lastMatched; i < answerSentences.length; i++) {
      const candidate = answerSentences[i];
      if (!candidate) continue;
      const present = countPresent(pointStems, candidate);
      if (present > best) {
        best = present;
        matched = candidate;
        lastMatched = i;
      }
    }
    if (input.coveredBefore.has(index)) return true;
    const saidStems = countPresent(pointStems, spoken);
    if (saidStems >= Math.max(1, Math.ceil(0.6 * pointStems.length))) return true;
    return matched !== undefined && sentenceSaid(matched, spoken, saidStems);
  });
}

/** Hand marks win over the computed flags. */
export function applyHandMarks(
  computed: readonly boolean[],
  marks: ReadonlyMap<number, boolean>,
): boolean[] {
  return computed.map((covered, index) => marks.get(index) ?? covered);
}

/** The first open point after the last covered one, else the first open one; -1 when none. */
export function nextPointIndex(covered: readonly boolean[]): number {
  const lastCovered = covered.lastIndexOf(true);
  const after = covered.findIndex((isCovered, index) => !isCovered && index > lastCovered);
  return after !== -1 ? after : covered.indexOf(false);
}
