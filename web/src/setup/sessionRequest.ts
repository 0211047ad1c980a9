// The body of the session-creation request from the setup screen's choices.
import type { InterviewContext } from "../api";
import type { AnswerShape } from "./answerShape";
import { MAX_DOCUMENTS } from "./documentSelection";
import type { MockChoices } from "./mockOptions";
import { sessionTitle, type SessionType } from "./sessionTypes";

export interface RequestInput {
  type: SessionType;
  role: string;
  shape: AnswerShape;
  language: string;
  answerLanguage: string;
  /** The ticked documents that still exist. */
  documentIds: readonly string[];
  workspaceId: string | null;
  instructions: string;
  mock: MockChoices;
  interview: InterviewContext | null;
}

function interviewFields(context: InterviewContext): Record<string, unknown> {
  return {
    application_id: context.application_id,
    ...(context.interview_round_id ? { interview_round_id: context.interview_round_id } : {}),
    ...(context.interview_round_revision !== undefined
      ? { interview_round_revision: context.interview_round_revision }
      : {}),
    role: context.role ?? undefined,
    company: context.company ?? undefined,
    interview_stage: context.interview_stage ?? undefined,
    key_requirements: context.key_requirements ?? [],
    tech_stack: context.tech_stack ?? [],
  };
}

function mockFields(mock: MockChoices): Record<string, unknown> {
  const negotiation = mock.focus === "negotiation";
  const company = mock.company.trim();
  const target = mock.target.trim();
  return {
    interview_type: mock.focus,
    difficulty: mock.difficulty,
    duration_minutes: mock.minutes,
    persona: negotiation ? "recruiter" : mock.persona,
    ...(negotiation
      ? {
          negotiation: {
            offer: mock.offer.trim(),
            ...(company ? { company } : {}),
            ...(target ? { target } : {}),
          },
        }
      : {}),
  };
}

export function sessionRequest(input: RequestInput): Record<string, unknown> {
  const { type, shape } = input;
  const role = input.role.trim();
  const instructions = input.instructions.trim();
  const mock = type === "mock";
  const body: Record<string, unknown> = {
    title: input.interview?.title || sessionTitle(type, role),
    type,
    ...(input.interview ? interviewFields(input.interview) : {}),
  };
  // The user's role wins over the tracker's; undefined fields are left out of the JSON.
  if (role) body.role = role;
  Object.assign(body, {
    language: mock ? "en" : input.language,
    ...(!mock && input.answerLanguage ? { answer_language: input.answerLanguage } : {}),
    length: shape.length,
    style: shape.style,
    auto_answer: mock ? false : shape.autoAnswer,
    document_ids: input.documentIds.slice(0, MAX_DOCUMENTS),
    ...(input.workspaceId ? { workspace_id: input.workspaceId } : {}),
    ...(instructions ? { instructions } : {}),
    ...(mock ? { mock: mockFields(input.mock) } : {}),
  });
  return body;
}
