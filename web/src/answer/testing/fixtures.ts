// Answer records for tests and the card's preview page.
import type { AnswerRecord, TurnRecord } from "../../live/liveState";
import { emptyAnswerContent, type AnswerContent } from "../../../../protocol/live";

export function answerRecord(
  overrides: Partial<Omit<AnswerRecord, "answer">> & { answer?: Partial<AnswerContent> } = {},
): AnswerRecord {
  const { answer, ...rest } = overrides;
  return {
    answer_id: "a1",
    question_id: "q1",
    status: "complete",
    length: "standard",
    reasoning: "light",
    source: "auto",
    latency: null,
    error: null,
    has_content: true,
    spoken_from: 0,
    ...rest,
    answer: { ...emptyAnswerContent("Tell me about a project you led."), ...answer },
  };
}

let turnCounter = 0;

export function turn(
  speaker: TurnRecord["speaker"],
  text: string,
  start_ms: number | null = null,
  end_ms: number | null = null,
): TurnRecord {
  turnCounter += 1;
  return { turn_id: `t${turnCounter}`, speaker, text, final: true, start_ms, end_ms };
}

export const BEHAVIORAL_ANSWER: Partial<AnswerContent> = {
  type: "behavioral",
  direct_answer:
    "I led the payments migration to Kubernetes at my last company, with a team of [team size] engineers.\n\nWe cut deployment time from two hours to ten minutes by automating the release pipeline.\n\nI also mentored two junior engineers, and both now own parts of the platform.",
  talking_points: [
    "Start with the business problem: slow, risky releases",
    "Name one trade-off you made and why",
  ],
  example: "In Q3 we shipped 40% more releases with zero rollbacks.",
  follow_up: "How did you measure the impact?",
  context_used: ["Resume: Platform team lead, 2021–2024"],
  sources: [
    {
      ref: "r1",
      doc_kind: "resume",
      document: "Resume.pdf",
      excerpt: "Led migration of payments to Kubernetes",
      verified: true,
    },
  ],
};

export const CODING_ANSWER: Partial<AnswerContent> = {
  type: "coding",
  problem: "Return the indices of the two numbers that add up to the target.",
  direct_answer:
    "I would use a hash map from value to index, so each number is checked against its complement in one pass.",
  talking_points: [
    "One pass, constant-time lookups",
    "Handle duplicates by checking before inserting",
  ],
  code: {
    language: "js",
    content: [
      "// Two sum in one pass",
      "function twoSum(nums, target) {",
      "  const seen = new Map();",
      "  for (let i = 0; i < nums.length; i++) {",
      "    const need = target - nums[i];",
      "    if (seen.has(need)) return [seen.get(need), i];",
      "    seen.set(nums[i], i);",
      "  }",
      '  throw new Error("no pair found for the given target in this input array");',
      "}",
    ].join("\n"),
  },
  time_complexity: "O(n)",
  space_complexity: "O(n)",
  edge_cases: ["Duplicates such as [3, 3] with target 6", "No valid pair"],
  tests: ["twoSum([2, 7, 11, 15], 9) → [0, 1]", "twoSum([3, 3], 6) → [0, 1]"],
  walkthrough: {
    intuition: "For each number I only need to know whether its complement was already seen.",
    commentary: [
      "I keep a map from value to index.",
      "For each number I look up target minus the number.",
      "If it is there I return both indices, else I record this one.",
    ],
    complexity_defense:
      "Each element is visited once and map operations are constant time on average.",
  },
};
