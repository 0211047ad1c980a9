import { describe, expect, it } from "vitest";
import { clock, reviewedQuestions, transcriptLines } from "./sessionReview";

const session = {
  id: "s",
  transcript: [
    { turn_id: "t1", speaker: "interviewer", text: "Tell me about yourself.", start_ms: 1500 },
    { turn_id: "t2", speaker: "candidate", text: "I build payment systems.", start_ms: 65_000 },
    { turn_id: "t3", speaker: "interviewer", text: "  ", start_ms: 70_000 },
  ],
  questions: [
    { question_id: "q1", text: "Tell me about yourself." },
    { question_id: "q2", text: "Why us?" },
  ],
  answers: [
    { question_id: "q1", status: "failed", answer: { direct_answer: "old" } },
    {
      question_id: "q1",
      status: "completed",
      answer: { direct_answer: "Start with payments.", talking_points: ["Acme", 3] },
    },
    { question_id: "q1", status: "cancelled", answer: { direct_answer: "later, cut off" } },
  ],
};

describe("session review", () => {
  it("lists spoken lines with who said them and when", () => {
    expect(transcriptLines(session)).toEqual([
      { id: "t1", speaker: "Interviewer", text: "Tell me about yourself.", at: "0:01" },
      { id: "t2", speaker: "You", text: "I build payment systems.", at: "1:05" },
    ]);
  });

  it("pairs each question with its finished answer, or none", () => {
    expect(reviewedQuestions(session)).toEqual([
      {
        id: "q1",
        text: "Tell me about yourself.",
        answer: { direct: "Start with payments.", points: ["Acme"] },
      },
      { id: "q2", text: "Why us?", answer: null },
    ]);
  });

  it.each([
    [undefined, null],
    [-5, null],
    [0, "0:00"],
    [3_599_000, "59:59"],
  ])("clock(%s) = %s", (ms, text) => {
    expect(clock(ms)).toBe(text);
  });

  it("copes with a session without a review", () => {
    expect(transcriptLines({ id: "s" })).toEqual([]);
    expect(reviewedQuestions({ id: "s", questions: "nonsense" })).toEqual([]);
  });
});
