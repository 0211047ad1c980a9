// Bracketed phrases in an answer ("[team size]") are blanks the user fills from their own
// experience. Code that happens to use brackets (indexes, list literals, type parameters) must
// stay plain, so a span only counts when nothing about it looks like code.

export type TextSegment = { kind: "text"; text: string } | { kind: "fillIn"; text: string };

const BRACKET_SPAN = /\[([^[\]\r\n]{2,160})\]/g;
const CODE_BEFORE = /[\p{L}\p{N}_)\]]/u;
const HAS_LETTER = /\p{L}/u;
const OPERATOR = /[=<>+*^|&]/;
const LONG_WORD = /\p{L}{4,}/u;
const NUMBER = /^[-+]?\d+(?:\.\d+)?$/;
const QUOTED = /^(?:"[^"]*"|'[^']*'|`[^`]*`)$/;
const LITERAL_WORD = /^(?:true|false|null|none|nil|undefined)$/i;
const CODE_PART = /^[\w.$+\-*/]+$/;

function isLiteral(part: string): boolean {
  return NUMBER.test(part) || QUOTED.test(part) || LITERAL_WORD.test(part);
}

/** True when a bracketed span (its inside, and the character just before "[") reads as code. */
export function looksLikeCode(inside: string, charBefore: string): boolean {
  if (charBefore !== "" && CODE_BEFORE.test(charBefore)) return true;
  if (!HAS_LETTER.test(inside)) return true;
  if (inside.includes("{") || inside.includes("}")) return true;
  if (OPERATOR.test(inside) && (!inside.includes(" ") || !LONG_WORD.test(inside))) return true;
  const parts = inside.split(",").map((part) => part.trim());
  if (parts.every(isLiteral)) return true;
  if (parts.length > 1 && parts.every((part) => CODE_PART.test(part))) return true;
  return false;
}

/** Splits a displayed text into plain runs and fill-ins (the fill-in text is the inside). */
export function splitFillIns(text: string): TextSegment[] {
  const segments: TextSegment[] = [];
  let plainFrom = 0;
  for (const match of text.matchAll(BRACKET_SPAN)) {
    const start = match.index;
    const inside = match[1] ?? "";
    if (looksLikeCode(inside, text.slice(Math.max(0, start - 1), start))) continue;
    if (start > plainFrom) segments.push({ kind: "text", text: text.slice(plainFrom, start) });
    segments.push({ kind: "fillIn", text: inside });
    plainFrom = start + match[0].length;
  }
  if (plainFrom < text.length) segments.push({ kind: "text", text: text.slice(plainFrom) });
  return segments;
}

/** The text with every fill-in replaced, for reading aloud. */
export function replaceFillIns(text: string, replacement: string): string {
  return splitFillIns(text)
    .map((segment) => (segment.kind === "fillIn" ? replacement : segment.text))
    .join("");
}
