// When the service sends no key points, a multi-paragraph answer still has a shape the user
// can follow: the opening words of each paragraph. A single paragraph has no such shape.

const MAX_POINTS = 5;
const MAX_WORDS = 7;
const LEADING_CONNECTIVE = /^(?:so|and|then|also|first|next|finally)(?:,\s*|\s+)/i;
const FIRST_SENTENCE = /^[\s\S]*?[.!?](?=\s|$)|^[^\n]*/;
const TRAILING_PUNCTUATION = /[\s,;:—–-]+$/;

/** Paragraphs are separated by two or more line breaks. */
export function paragraphs(text: string): string[] {
  return text
    .split(/\r?\n[ \t]*(?:\r?\n[ \t]*)+/)
    .map((paragraph) => paragraph.trim())
    .filter((paragraph) => paragraph !== "");
}

function pointFromParagraph(paragraph: string): string {
  const firstLine = paragraph.split(/\r?\n/)[0] ?? "";
  const sentence = (FIRST_SENTENCE.exec(firstLine)?.[0] ?? firstLine).trim();
  const wordsOf = sentence.replace(LEADING_CONNECTIVE, "").split(/\s+/).filter(Boolean);
  if (wordsOf.length > MAX_WORDS) {
    return `${wordsOf.slice(0, MAX_WORDS).join(" ").replace(TRAILING_PUNCTUATION, "")}…`;
  }
  return wordsOf
    .join(" ")
    .replace(/[.!?]$/, "")
    .replace(TRAILING_PUNCTUATION, "");
}

export function deriveKeyPoints(directAnswer: string): string[] {
  const parts = paragraphs(directAnswer);
  if (parts.length < 2) return [];
  return parts
    .slice(0, MAX_POINTS)
    .map(pointFromParagraph)
    .filter((point) => point !== "");
}

export interface KeyPointSource {
  key_points?: readonly string[] | null;
  direct_answer: string;
}

/** The answer's own key points, else (only once complete) points derived from its text. */
export function keyPointsFor(content: KeyPointSource, complete: boolean): string[] {
  const given = (content.key_points ?? []).map((point) => point.trim()).filter(Boolean);
  if (given.length > 0) return given;
  return complete ? deriveKeyPoints(content.direct_answer) : [];
}
