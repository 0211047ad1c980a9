// Stepping through earlier answers, and back to the live one.
import { memo } from "react";

export interface AnswerNavProps {
  label: string;
  canPrev: boolean;
  canNext: boolean;
  browsing: boolean;
  newAnswer: boolean;
  prevKey: string;
  nextKey: string;
  onStep: (by: -1 | 1) => void;
  onBackToLive: () => void;
}

export const AnswerNav = memo(function AnswerNav(props: AnswerNavProps) {
  return (
    <nav className="answer-nav" aria-label="Answers">
      <button
        type="button"
        className="icon-button"
        disabled={!props.canPrev}
        aria-label="Previous answer"
        title={`Previous answer (${props.prevKey})`}
        onClick={() => props.onStep(-1)}
      >
        ‹
      </button>
      <span className="answer-nav-label" aria-live="polite">
        {props.label}
      </span>
      <button
        type="button"
        className="icon-button"
        disabled={!props.canNext}
        aria-label="Next answer"
        title={`Next answer (${props.nextKey})`}
        onClick={() => props.onStep(1)}
      >
        ›
      </button>
      {props.browsing && (
        <button
          type="button"
          className={`button small${props.newAnswer ? " primary highlight" : " ghost"}`}
          onClick={props.onBackToLive}
        >
          {props.newAnswer ? "New answer — back to live" : "Back to live"}
        </button>
      )}
    </nav>
  );
});
