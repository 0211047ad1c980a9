// The main area in a mock interview: the interviewer's current line and the way on.
import { memo } from "react";
import type { MockLine } from "../live";

export const MockView = memo(function MockView(props: {
  line: MockLine | null;
  thinking: boolean;
  completed: boolean;
  progress: { index?: number; total?: number } | null;
  ended: boolean;
  onNext: () => void;
}) {
  const { line, progress } = props;
  return (
    <section className="mock-view" aria-label="Mock interview">
      {progress?.index !== undefined && progress.total !== undefined && (
        <p className="muted small">
          Question {progress.index + 1} of {progress.total}
        </p>
      )}
      {line ? (
        <p className="question-text">{line.text}</p>
      ) : (
        <p className="muted">The interviewer will start in a moment…</p>
      )}
      {props.thinking && <p className="muted small">Thinking…</p>}
      {props.completed ? (
        <p className="small">
          <strong>That was the last question.</strong>
        </p>
      ) : (
        <button
          type="button"
          className="button primary"
          disabled={props.ended}
          onClick={props.onNext}
        >
          Next question
        </button>
      )}
    </section>
  );
});
