// The left column's one-line summary of each step, and whether a step is done or needs attention.
import { ANSWER_LENGTH_OPTIONS } from "./answerOptions";
import { languageLabel } from "./languages";
import type { ListenFacts } from "./listenFacts";
import { CALL_TYPES, SESSION_TYPES, type SessionType } from "./sessionTypes";
import { shortName } from "./listenFacts";

export type StepState = "todo" | "done" | "attention";

export interface StepSummary {
  id: "session" | "listen" | "documents" | "answers";
  label: string;
  summary: string;
  state: StepState;
}

export interface SummaryInput {
  type: SessionType;
  role: string;
  /** A negotiation without a usable offer. */
  offerMissing: boolean;
  /** An interview from the tracker is loaded. */
  interviewLoaded: boolean;
  listen: ListenFacts;
  pickedCount: number;
  resumePicked: boolean;
  offeredCount: number;
  language: string;
  answerLanguage: string;
  length: string;
  autoAnswer: boolean;
}

const typeLabel = (type: SessionType) => SESSION_TYPES.find((t) => t.value === type)!.label;

export function sessionSummary(input: SummaryInput): StepSummary {
  const role = input.role.trim();
  const attention = input.offerMissing;
  return {
    id: "session",
    label: "Session",
    summary: role ? `${typeLabel(input.type)} · ${role}` : typeLabel(input.type),
    state: attention ? "attention" : role || input.interviewLoaded ? "done" : "todo",
  };
}

export function listenSummary(type: SessionType, listen: ListenFacts): StepSummary {
  const parts = [listen.micName ? shortName(listen.micName) : "No microphone"];
  if (listen.hearsOther) parts.push(listen.otherOn ? listen.sourceShort : "Interviewer off");
  const attention =
    !listen.micName ||
    (listen.hearsOther && !listen.otherOn && CALL_TYPES.has(type)) ||
    listen.silentApp !== null;
  return {
    id: "listen",
    label: "Listen to",
    summary: parts.join(" + "),
    state: attention ? "attention" : "done",
  };
}

export function documentsSummary(input: SummaryInput): StepSummary {
  const mock = input.type === "mock";
  const { pickedCount, resumePicked } = input;
  const summary =
    pickedCount === 0 ? "None picked" : `${pickedCount} picked${resumePicked ? "" : ", no resume"}`;
  const attention = !mock && !resumePicked;
  const done = pickedCount > 0 && (resumePicked || mock);
  return {
    id: "documents",
    label: "Documents",
    summary,
    state: attention ? "attention" : done ? "done" : "todo",
  };
}

export function answersSummary(input: SummaryInput): StepSummary {
  const parts: string[] = [];
  if (input.offeredCount > 1 && input.type !== "mock") {
    let language = languageLabel(input.language);
    if (input.answerLanguage) language += `, answers in ${languageLabel(input.answerLanguage)}`;
    parts.push(language);
  }
  const length = ANSWER_LENGTH_OPTIONS.find((o) => o.value === input.length)?.label ?? "Auto";
  parts.push(`${length} length`);
  if (input.type !== "mock") parts.push(input.autoAnswer ? "Automatic" : "On request");
  return { id: "answers", label: "Answers", summary: parts.join(" · "), state: "done" };
}

export function stepSummaries(input: SummaryInput): StepSummary[] {
  return [
    sessionSummary(input),
    listenSummary(input.type, input.listen),
    documentsSummary(input),
    answersSummary(input),
  ];
}
