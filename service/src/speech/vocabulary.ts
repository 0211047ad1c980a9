import fs from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { pronounce } from "./pronounce.js";

/** The dictionary the worker's US English model reads by default. */
export const defaultDictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";

/** Words of interviews about software and work that the dictionary lacks. */
export const interviewTerms = [
  "backend",
  "frontend",
  "fullstack",
  "devops",
  "microservices",
  "kubernetes",
  "terraform",
  "typescript",
  "graphql",
  "postgres",
  "postgresql",
  "mongodb",
  "redis",
  "nodejs",
  "webpack",
  "scrum",
  "kanban",
  "jira",
  "figma",
  "leetcode",
  "onboarding",
  "okrs",
  "kpis",
  "roadmap",
  "upskilling",
  "offboarding",
  "async",
  "api",
  "apis",
  "sql",
  "nosql",
  "ci",
  "cd",
];

const maxTerms = 1500;
const batch = 50;

/** The distinct words of `texts`, lower case without accents, that could be terms. */
export function termsOf(texts: readonly string[]): string[] {
  const seen = new Set<string>();
  for (const text of texts)
    for (const word of text
      .normalize("NFD")
      .replace(/\p{M}/gu, "")
      .toLowerCase()
      .split(/[^a-z]+/))
      if (word.length >= 2 && word.length <= 24) seen.add(word);
  return [...seen].slice(0, maxTerms);
}

/** The built-in terms and the words of the session's texts (other values are passed over). */
export function sessionTerms(texts: readonly unknown[]): string[] {
  const words = termsOf(texts.filter((t): t is string => typeof t === "string"));
  return [...new Set([...interviewTerms, ...words])];
}

let known: Promise<Set<string>> | undefined;

/** The dictionary's words (read once); empty when it is not where the model usually is. */
function dictionaryWords(): Promise<Set<string>> {
  known ??= fs.readFile(defaultDictionary, "utf8").then(
    (text) => new Set(text.split("\n").map((line) => line.slice(0, line.indexOf(" ")))),
    () => new Set<string>(),
  );
  return known;
}

/** A word list for the worker: the session's words the dictionary lacks, with pronunciations. */
export interface Vocabulary {
  file: string;
  words: number;
  dispose(): Promise<void>;
}

/** The terms the dictionary lacks: the session's own words, worth a hint to any recogniser. */
export async function unusualTerms(terms: readonly string[]): Promise<string[]> {
  const dictionary = await dictionaryWords();
  return terms.filter((t) => !dictionary.has(t));
}

const maxPromptChars = 600;

/**
 * A transcription service's hint: the session's unusual words, its own before the built-in
 * ones, as many as fit a prompt.
 */
export async function vocabularyPrompt(terms: readonly string[]): Promise<string> {
  const builtIn = new Set(interviewTerms);
  const unusual = await unusualTerms(terms);
  const ordered = [
    ...unusual.filter((t) => !builtIn.has(t)),
    ...unusual.filter((t) => builtIn.has(t)),
  ];
  let prompt = "";
  for (const term of ordered) {
    const next = prompt ? `${prompt}, ${term}` : term;
    if (next.length > maxPromptChars) break;
    prompt = next;
  }
  return prompt;
}

export async function writeVocabulary(terms: readonly string[]): Promise<Vocabulary | undefined> {
  const missing = await unusualTerms(terms);
  if (!missing.length) return undefined;
  const lines: string[] = [];
  for (let i = 0; i < missing.length; i += batch)
    for (const [word, phones] of await pronounce(missing.slice(i, i + batch)))
      lines.push(`${word} ${phones}`);
  const dir = await fs.mkdtemp(path.join(os.tmpdir(), "mirel-words-"));
  const file = path.join(dir, "words.dict");
  await fs.writeFile(file, lines.join("\n") + "\n");
  return {
    file,
    words: lines.length,
    dispose: () => fs.rm(dir, { recursive: true, force: true }),
  };
}
