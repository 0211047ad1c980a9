// Streamed answer content is whatever the service has written so far: fields can be missing or
// of the wrong shape. The card reads only this cleaned copy, so a partial record never breaks it.
import type {
  AnswerCode,
  AnswerContent,
  AnswerDebug,
  AnswerDesignItem,
  AnswerSourceRef,
  AnswerTerm,
  AnswerTrace,
} from "../../../protocol/live";

type Loose = Record<string, unknown>;

const isObject = (value: unknown): value is Loose =>
  typeof value === "object" && value !== null && !Array.isArray(value);
const text = (value: unknown): string => (typeof value === "string" ? value : "");
const textOrNull = (value: unknown): string | null =>
  typeof value === "string" && value.trim() !== "" ? value : null;
const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
const objects = (value: unknown): Loose[] => (Array.isArray(value) ? value.filter(isObject) : []);
const optionalTexts = (value: unknown): string[] | undefined =>
  Array.isArray(value) ? texts(value) : undefined;

function code(value: unknown): AnswerCode | null {
  if (!isObject(value) || typeof value.content !== "string") return null;
  return { content: value.content, language: text(value.language) };
}

function trace(value: unknown): AnswerTrace | undefined {
  if (!isObject(value)) return undefined;
  return { input: text(value.input), steps: texts(value.steps) };
}

function debug(value: unknown): AnswerDebug | undefined {
  if (!isObject(value)) return undefined;
  return {
    root_cause: text(value.root_cause),
    fix: text(value.fix),
    why: text(value.why),
    diff: text(value.diff),
  };
}

function sources(value: unknown): AnswerSourceRef[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return objects(value).map((source) => ({
    ref: text(source.ref),
    doc_kind: text(source.doc_kind),
    document: text(source.document),
    excerpt: text(source.excerpt),
    verified: source.verified === true,
  }));
}

function terms(value: unknown): AnswerTerm[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return objects(value).map((term) => ({ term: text(term.term), meaning: text(term.meaning) }));
}

function design(value: unknown): AnswerDesignItem[] | undefined {
  if (!Array.isArray(value)) return undefined;
  return objects(value).map((item) => ({ title: text(item.title), text: text(item.text) }));
}

export function safeContent(raw: AnswerContent): AnswerContent {
  const value: Loose = isObject(raw) ? raw : {};
  const grounding = value.grounding === "example" || value.grounding === "inferred";
  return {
    question: text(value.question),
    type: text(value.type) || "technical",
    direct_answer: text(value.direct_answer),
    talking_points: texts(value.talking_points),
    example: textOrNull(value.example),
    code: code(value.code),
    time_complexity: textOrNull(value.time_complexity),
    space_complexity: textOrNull(value.space_complexity),
    follow_up: textOrNull(value.follow_up),
    context_used: texts(value.context_used),
    sources: sources(value.sources),
    grounding: grounding ? (value.grounding as "example" | "inferred") : undefined,
    terms: terms(value.terms),
    problem: textOrNull(value.problem) ?? undefined,
    edge_cases: optionalTexts(value.edge_cases),
    tests: optionalTexts(value.tests),
    trace: trace(value.trace),
    design: design(value.design),
    debug: debug(value.debug),
    // The walkthrough is checked where it is used: it needs exactly three commentary items.
    walkthrough: isObject(value.walkthrough)
      ? (value.walkthrough as unknown as AnswerContent["walkthrough"])
      : undefined,
    key_points: optionalTexts(value.key_points),
  };
}
