// The body of the session-creation request from the setup screen's choices.
import type { AnswerShape } from "./answerShape";
import { sessionTitle, type SessionType } from "./sessionTypes";

export const MOCK_DEFAULTS = {
  interview_type: "mixed",
  difficulty: "medium",
  duration_minutes: 20,
  persona: "hiring_manager",
} as const;

export function sessionRequest(input: {
  type: SessionType;
  role: string;
  shape: AnswerShape;
  language?: string;
}): Record<string, unknown> {
  const { type, shape } = input;
  const role = input.role.trim();
  const mock = type === "mock";
  return {
    title: sessionTitle(type, role),
    type,
    ...(role ? { role } : {}),
    language: mock ? "en" : (input.language ?? "en"),
    length: shape.length,
    style: shape.style,
    auto_answer: mock ? false : shape.autoAnswer,
    document_ids: [],
    ...(mock ? { mock: { ...MOCK_DEFAULTS } } : {}),
  };
}
