import { describe, expect, it } from "vitest";
import { MOCK_DEFAULT_CHOICES } from "./mockOptions";
import { sessionRequest, type RequestInput } from "./sessionRequest";

const base: RequestInput = {
  type: "interview",
  role: "",
  shape: { length: "short", style: "concise", autoAnswer: true },
  language: "de",
  answerLanguage: "",
  documentIds: ["cv", "post"],
  workspaceId: null,
  instructions: "",
  mock: MOCK_DEFAULT_CHOICES,
  interview: null,
};

describe("the start request", () => {
  it.each([
    [
      "a plain interview",
      {},
      {
        title: "Interview",
        type: "interview",
        language: "de",
        length: "short",
        style: "concise",
        auto_answer: true,
        document_ids: ["cv", "post"],
      },
    ],
    [
      "role, answer language, setup and instructions",
      {
        role: "  Staff Engineer ",
        answerLanguage: "en",
        workspaceId: "w1",
        instructions: " Use British spelling. ",
      },
      {
        title: "Interview — Staff Engineer",
        type: "interview",
        role: "Staff Engineer",
        language: "de",
        answer_language: "en",
        length: "short",
        style: "concise",
        auto_answer: true,
        document_ids: ["cv", "post"],
        workspace_id: "w1",
        instructions: "Use British spelling.",
      },
    ],
    [
      "a mock interview",
      { type: "mock" as const, role: "PM", answerLanguage: "en" },
      {
        title: "Mock interview — PM",
        type: "mock",
        role: "PM",
        language: "en",
        length: "short",
        style: "concise",
        auto_answer: false,
        document_ids: ["cv", "post"],
        mock: {
          interview_type: "mixed",
          difficulty: "medium",
          duration_minutes: 20,
          persona: "hiring_manager",
        },
      },
    ],
    [
      "a salary negotiation",
      {
        type: "mock" as const,
        mock: {
          ...MOCK_DEFAULT_CHOICES,
          focus: "negotiation" as const,
          persona: "executive" as const,
          minutes: 10,
          difficulty: "hard" as const,
          offer: " $150k base ",
          company: "",
          target: " $170k ",
        },
      },
      {
        title: "Mock interview",
        type: "mock",
        language: "en",
        length: "short",
        style: "concise",
        auto_answer: false,
        document_ids: ["cv", "post"],
        mock: {
          interview_type: "negotiation",
          difficulty: "hard",
          duration_minutes: 10,
          persona: "recruiter",
          negotiation: { offer: "$150k base", target: "$170k" },
        },
      },
    ],
    [
      "a loaded interview",
      {
        role: "Senior Security Engineer",
        interview: {
          application_id: "app1",
          interview_round_id: "r1",
          interview_round_revision: 2,
          title: "Northwind Labs — Technical interview",
          company: "Northwind Labs",
          role: "Senior Security Engineer",
          interview_stage: "technical",
          key_requirements: ["Threat modelling"],
          tech_stack: ["Go"],
        },
      },
      {
        title: "Northwind Labs — Technical interview",
        type: "interview",
        application_id: "app1",
        interview_round_id: "r1",
        interview_round_revision: 2,
        role: "Senior Security Engineer",
        company: "Northwind Labs",
        interview_stage: "technical",
        key_requirements: ["Threat modelling"],
        tech_stack: ["Go"],
        language: "de",
        length: "short",
        style: "concise",
        auto_answer: true,
        document_ids: ["cv", "post"],
      },
    ],
  ])("%s", (_name, patch, body) => {
    // Through JSON, as it is sent: fields left undefined are not in it.
    const sent: unknown = JSON.parse(JSON.stringify(sessionRequest({ ...base, ...patch })));
    expect(sent).toStrictEqual(body);
  });

  it("sends at most 20 documents", () => {
    const ids = Array.from({ length: 25 }, (_, i) => `d${i}`);
    expect(sessionRequest({ ...base, documentIds: ids }).document_ids).toHaveLength(20);
  });
});
