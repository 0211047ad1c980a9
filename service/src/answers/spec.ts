import type { CodeVariants } from "./code-samples.js";

/** What an answer is made of before it is fitted to the requested length and the documents. */
export interface AnswerSpec {
  /** Direct answer paragraphs, most important first; [brackets] mark fill-ins. */
  paragraphs: string[];
  talking_points?: string[];
  key_points?: string[];
  example?: string;
  follow_up?: string;
  terms?: { term: string; meaning: string }[];
  problem?: string;
  code?: CodeVariants;
  time_complexity?: string;
  space_complexity?: string;
  edge_cases?: string[];
  tests?: string[];
  trace?: { input: string; steps: string[] };
  walkthrough?: { intuition: string; commentary: string[]; complexity_defense: string };
  design?: { title: string; text: string }[];
}
