// The interviewer's current question, or what they are saying right now.
import { memo } from "react";
import type { LiveQuestion, TurnRecord } from "../live";

export const QUESTION_TYPE_LABELS: Record<string, string> = {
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

export function questionBadge(
  question: Pick<LiveQuestion, "is_follow_up" | "type">,
): string | null {
  return question.is_follow_up ? "Follow-up" : (QUESTION_TYPE_LABELS[question.type] ?? null);
}

export interface QuestionView {
  chat: boolean;
  badge: string | null;
  text: string;
  story: LiveQuestion["story"] | null;
}

/** What the card shows of a question; primitive parts so an unchanged question keeps the card. */
export function questionView(question: LiveQuestion | null, compact: boolean): QuestionView | null {
  if (!question) return null;
  const chat = question.source === "chat";
  let text = question.text;
  if (chat) text = text ? (compact ? `You asked: ${text}` : text) : "A reply to your chat message";
  return { chat, badge: questionBadge(question), text, story: question.story ?? null };
}

export const QuestionCard = memo(function QuestionCard(props: {
  chat: boolean;
  badge: string | null;
  text: string | null;
  story: LiveQuestion["story"] | null;
  partial: TurnRecord | null;
}) {
  const { chat, badge, text, story, partial } = props;
  return (
    <section className="question-card" aria-label="Question">
      <div className="question-head">
        <span className="question-heading">{chat ? "You asked in chat" : "Interviewer"}</span>
        {badge && <span className="badge">{badge}</span>}
      </div>
      {text !== null ? (
        <p className="question-text">{text}</p>
      ) : (
        !partial && <p className="muted">Waiting for the interviewer’s question…</p>
      )}
      {story && (
        <div className="question-story">
          <p className="small">
            <strong>From your story bank: {story.title}</strong>
          </p>
          <dl className="story-parts">
            {(["situation", "task", "action", "result"] as const).map((part) =>
              story[part] ? (
                <div key={part}>
                  <dt>{part.charAt(0).toUpperCase() + part.slice(1)}</dt>
                  <dd>{story[part]}</dd>
                </div>
              ) : null,
            )}
          </dl>
        </div>
      )}
      {partial && <p className="question-partial">{partial.text}</p>}
    </section>
  );
});
