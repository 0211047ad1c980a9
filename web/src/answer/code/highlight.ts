// A small left-to-right scanner: good enough to colour answers' code without a parser.
import { KEYWORDS } from "./keywords";
import { isKnownLanguage, normaliseLanguage, type KnownLanguage } from "./language";

export type TokenKind = "plain" | "comment" | "string" | "keyword" | "type" | "number";

export interface Token {
  kind: TokenKind;
  text: string;
}

const IDENTIFIER_START = /[A-Za-z_]/;
const IDENTIFIER_REST = /[A-Za-z0-9_]/;
const DIGIT = /[0-9]/;
const TYPE_NAME = /^[A-Z][a-z0-9]/;
const NUMBER = /[0-9]+(?:\.[0-9]+)?/y;

function lineCommentMarker(language: KnownLanguage): string {
  if (language === "python") return "#";
  if (language === "sql") return "--";
  return "//";
}

function stringEnd(source: string, start: number, quote: string): number {
  let i = start + quote.length;
  while (i < source.length) {
    if (source[i] === "\\") {
      i += 2;
      continue;
    }
    if (source.startsWith(quote, i)) return i + quote.length;
    i += 1;
  }
  return source.length;
}

function scan(source: string, language: KnownLanguage): Token[] {
  const keywords = KEYWORDS[language];
  const lineComment = lineCommentMarker(language);
  const blockComments = language !== "python" && language !== "sql";
  const tokens: Token[] = [];
  const push = (kind: TokenKind, text: string) => {
    const last = tokens[tokens.length - 1];
    if (kind === "plain" && last?.kind === "plain") last.text += text;
    else tokens.push({ kind, text });
  };

  let i = 0;
  while (i < source.length) {
    const ch = source[i] ?? "";
    if (source.startsWith(lineComment, i)) {
      const newline = source.indexOf("\n", i);
      const end = newline === -1 ? source.length : newline;
      push("comment", source.slice(i, end));
      i = end;
    } else if (blockComments && source.startsWith("/*", i)) {
      const close = source.indexOf("*/", i + 2);
      const end = close === -1 ? source.length : close + 2;
      push("comment", source.slice(i, end));
      i = end;
    } else if (ch === '"' || ch === "'" || ch === "`") {
      const triple = ch.repeat(3);
      const quote = language === "python" && source.startsWith(triple, i) ? triple : ch;
      const end = stringEnd(source, i, quote);
      push("string", source.slice(i, end));
      i = end;
    } else if (IDENTIFIER_START.test(ch)) {
      let end = i + 1;
      while (end < source.length && IDENTIFIER_REST.test(source[end] ?? "")) end += 1;
      const word = source.slice(i, end);
      const lookup = language === "sql" ? word.toLowerCase() : word;
      if (keywords.has(lookup)) push("keyword", word);
      else if (language !== "sql" && TYPE_NAME.test(word)) push("type", word);
      else push("plain", word);
      i = end;
    } else if (DIGIT.test(ch)) {
      NUMBER.lastIndex = i;
      const text = NUMBER.exec(source)?.[0] ?? ch;
      push("number", text);
      i += text.length;
    } else {
      push("plain", ch);
      i += 1;
    }
  }
  return tokens;
}

/** Tokens for the whole source; an unknown language gives one plain token. */
export function highlight(source: string, rawLanguage: string | null | undefined): Token[] {
  const language = normaliseLanguage(rawLanguage);
  if (!isKnownLanguage(language)) return source ? [{ kind: "plain", text: source }] : [];
  return scan(source, language);
}

/** The same tokens cut at line breaks, one list per line, for numbered display. */
export function highlightLines(source: string, rawLanguage: string | null | undefined): Token[][] {
  const lines: Token[][] = [[]];
  for (const token of highlight(source.replace(/\r\n?/g, "\n"), rawLanguage)) {
    token.text.split("\n").forEach((part, index) => {
      if (index > 0) lines.push([]);
      if (part) lines[lines.length - 1]?.push({ kind: token.kind, text: part });
    });
  }
  return lines;
}
