// The interviewer's current question, or what they are saying right now.
import type { LiveQuestion, TurnRecord } from "../live";

const TYPE_LABELS: Record<string, string> = {
  behavioral: "Behavioral",
  technical: "Technical",
  coding: "Coding",
  system_design: "System design",
  resume: "Experience",
  leadership: "Leadership",
  salary: "Compensation",
  culture: "Culture fit",
  clarification: "Clarification",
  follow_up: "Follow-up",
};

export function QuestionCard(props: { question: LiveQuestion | null; partial: TurnRecord | null }) {
  const { question, partial } = props;
  const chat = question?.source === "chat";
  const badge = question
    ? question.is_follow_up
      ? "Follow-up"
      : TYPE_LABELS[question.type]
    : null;
  return (
    <section className="question-card" aria-label="Question">
      <div className="question-head">
        <span className="question-heading">{chat ? "You asked in chat" : "Interviewer"}</span>
        {badge && <span className="badge">{badge}</span>}
      </div>
      {question ? (
        <p className="question-text">
          {question.text || (chat ? "A reply to your chat message" : "")}
        </p>
      ) : (
        !partial && <p className="muted">Waiting for the interviewer’s question…</p>
      )}
      {partial && <p className="question-partial">{partial.text}</p>}
    </section>
  );
}
