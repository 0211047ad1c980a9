import type { QuestionType } from "../live/wire.js";

const rules: [QuestionType, RegExp][] = [
  [
    "coding",
    /\b(write|implement|code|function|algorithm|array|string|linked list|leetcode|complexity)\b/i,
  ],
  [
    "system_design",
    /\b(design|architecture|scale|scalable|rate limiter|distributed|throughput)\b/i,
  ],
  [
    "behavioral",
    /\b(tell me about a time|describe a (time|situation)|conflict|mistake|challenge you|disagree)\b/i,
  ],
  ["leadership", /\b(lead|mentor|team of|manage[sd]?|influence)\b/i],
  ["salary", /\b(salary|compensation|expectations|offer|pay)\b/i],
  ["culture", /\b(why (do you want|us|this company)|values|culture|motivat)\b/i],
  [
    "resume",
    /\b(your (resume|background|experience|last role|current role)|walk me through|about yourself)\b/i,
  ],
  ["clarification", /\b(clarify|what do you mean|could you repeat)\b/i],
];

/** A question's type from its wording (the mock speech provider has no model behind it). */
export function classifyQuestion(text: string): QuestionType {
  for (const [type, re] of rules) if (re.test(text)) return type;
  return "technical";
}

/** Whether a transcript line reads as a question. */
export function looksLikeQuestion(text: string): boolean {
  return (
    /\?\s*$/.test(text) ||
    /^(how|what|why|when|where|which|who|can|could|would|tell me|walk me|describe|explain|design|write|implement)\b/i.test(
      text.trim(),
    )
  );
}
