import {
  emptyAnswerContent,
  type AnswerContent,
  type AnswerSettings,
  type AnswerSize,
  type QuestionType,
} from "../live/wire.js";
import { pickCode } from "./code-samples.js";
import { bestSentence, type GroundingDoc } from "./grounding.js";
import type { AnswerSpec } from "./spec.js";

export interface ComposeInput {
  question: string;
  type: QuestionType | string;
  spec: AnswerSpec;
  settings: AnswerSettings;
  size?: AnswerSize;
  simpler?: boolean;
  docs: readonly GroundingDoc[];
}

/** The size an automatic-length answer gets for each kind of question. */
export function defaultSize(type: string): AnswerSize {
  switch (type) {
    case "clarification":
      return "brief";
    case "salary":
      return "short";
    case "behavioral":
    case "resume":
    case "leadership":
      return "long";
    case "coding":
    case "system_design":
      return "detailed";
    default:
      return "medium";
  }
}

function paragraphCount(settings: AnswerSettings, size: AnswerSize | undefined): number {
  if (settings.length === "short") return 1;
  if (settings.length === "standard") return 2;
  if (settings.length === "detailed") return 99;
  return { brief: 1, short: 1, medium: 2, long: 3, detailed: 99 }[size ?? "medium"];
}

const firstSentence = (p: string) => /^.*?[.!?](\s|$)/.exec(p)?.[0].trim() ?? p;

/** Builds the final answer content: fitted to length and style, grounded in the documents. */
export function composeAnswer(input: ComposeInput): AnswerContent {
  const { spec, settings } = input;
  let paragraphs = spec.paragraphs.slice(0, paragraphCount(settings, input.size));
  if (input.size === "brief" && settings.length === "auto")
    paragraphs = paragraphs.map(firstSentence);
  if (input.simpler && paragraphs[0]) paragraphs[0] = `Put simply: ${paragraphs[0]}`;
  let talking = spec.talking_points ?? [];
  if (settings.style === "concise") talking = talking.slice(0, 3);

  const content: AnswerContent = {
    question: input.question,
    type: input.type,
    direct_answer: paragraphs.join("\n\n"),
    talking_points: talking,
    example: spec.example ?? null,
    code: null,
    time_complexity: spec.time_complexity ?? null,
    space_complexity: spec.space_complexity ?? null,
    follow_up: spec.follow_up ?? null,
    context_used: [],
  };
  if (spec.key_points)
    content.key_points = spec.key_points.slice(0, Math.max(2, paragraphs.length + 1));
  if (spec.terms && !input.simpler) content.terms = spec.terms;
  if (spec.code) content.code = pickCode(spec.code, settings.coding_language);
  if (spec.problem) content.problem = spec.problem;
  if (spec.edge_cases) content.edge_cases = spec.edge_cases;
  if (spec.tests) content.tests = spec.tests;
  if (spec.trace) content.trace = spec.trace;
  if (spec.walkthrough) content.walkthrough = spec.walkthrough;
  if (spec.design) content.design = spec.design;

  const found = input.docs.length ? bestSentence(input.question, input.docs) : undefined;
  if (found) {
    content.example = found.sentence;
    content.context_used = [found.doc.title];
    content.sources = [
      {
        ref: "1",
        doc_kind: found.doc.kind,
        document: found.doc.title,
        excerpt: found.sentence,
        verified: true,
      },
    ];
    content.grounding = "inferred";
  } else if (content.example || /\[[^\]]+\]/.test(content.direct_answer)) {
    content.grounding = "example";
  }
  return content;
}

/**
 * The growing versions of an answer as it is written: the direct answer a few words at a time,
 * then the talking points one by one, then everything else. Each is the whole content so far.
 */
export function partialsOf(final: AnswerContent): AnswerContent[] {
  const base: AnswerContent = { ...emptyAnswerContent(final.question), type: final.type };
  const out: AnswerContent[] = [];
  const words = final.direct_answer.split(/(?<=\s)/);
  const step = Math.max(4, Math.ceil(words.length / 8));
  for (let i = step; i < words.length + step; i += step)
    out.push({ ...base, direct_answer: words.slice(0, i).join("") });
  const text = final.direct_answer;
  for (let k = 1; k <= final.talking_points.length; k++)
    out.push({ ...base, direct_answer: text, talking_points: final.talking_points.slice(0, k) });
  if (final.code) {
    const { walkthrough: _w, ...withoutWalkthrough } = final;
    out.push(withoutWalkthrough);
  }
  return out;
}
