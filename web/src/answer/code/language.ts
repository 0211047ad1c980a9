// Answers name their code language loosely ("js", "C++", "golang"); the code view needs one
// canonical name to pick a label and a keyword set.

import { CODING_LANGUAGE_LABELS } from "../../live/reasking";
import { CODING_LANGUAGES, type CodingLanguage } from "../../../../protocol/live";

export const KNOWN_LANGUAGES = CODING_LANGUAGES;
export type KnownLanguage = CodingLanguage;

const ALIASES: Record<string, KnownLanguage> = {
  py: "python",
  js: "javascript",
  ts: "typescript",
  "c++": "cpp",
  c: "cpp",
  cs: "csharp",
  "c#": "csharp",
  golang: "go",
  rs: "rust",
  postgres: "sql",
  mysql: "sql",
};

export const LANGUAGE_LABELS = CODING_LANGUAGE_LABELS;

export function isKnownLanguage(name: string): name is KnownLanguage {
  return (KNOWN_LANGUAGES as readonly string[]).includes(name);
}

/** Trimmed, lower-cased, aliases resolved. Unknown names come back as they are (lower case). */
export function normaliseLanguage(raw: string | null | undefined): string {
  const name = (raw ?? "").trim().toLowerCase();
  return ALIASES[name] ?? name;
}

/** The label shown in the code header. */
export function languageLabel(raw: string | null | undefined): string {
  const name = normaliseLanguage(raw);
  if (isKnownLanguage(name)) return LANGUAGE_LABELS[name];
  return (raw ?? "").trim() || "Code";
}
