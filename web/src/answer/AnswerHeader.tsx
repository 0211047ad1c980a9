// The card's title line and its actions.
import { SCREENSHOT_QUESTION_TEXT, type AnswerRecord } from "../live";
import { Hint } from "./Hint";
import { PinIcon } from "./icons";
import { SIZE_BADGES, type Rating, type RatingReason } from "./labels";
import { RatingControl } from "./rating/RatingControl";

export interface ResizeActions {
  /** Null when already the shortest length. */
  shorter: (() => void) | null;
  /** Null when already the longest length. */
  longer: (() => void) | null;
}

interface AnswerHeaderProps {
  answer: AnswerRecord;
  pinned: boolean;
  onPin: (answerId: string, pinned: boolean) => void;
  onStop?: (() => void) | null;
  resize?: ResizeActions | null;
  onSimpler?: (() => void) | null;
  readAloud: { available: boolean; reading: boolean; toggle: () => void };
  copy: { label: string | null; run: () => void };
  rating: Rating | null;
  onRate: (rating: Rating | null, reason: RatingReason | null) => void;
}

export function answerTitle(answer: AnswerRecord): string {
  if (answer.source === "chat") return "Reply";
  if (answer.source === "screenshot" || answer.answer.question === SCREENSHOT_QUESTION_TEXT) {
    return "Screenshot answer";
  }
  return "Answer";
}

function ActionButton(props: {
  label: string;
  hint: string;
  onClick: () => void;
  disabled?: boolean;
  pressed?: boolean;
  tone?: "danger";
}) {
  const className =
    props.tone === "danger" ? "answer-action answer-action--danger" : "answer-action";
  return (
    <Hint text={props.hint}>
      {/* Disabled buttons get no pointer events; the span keeps the hint reachable. */}
      <span className="answer-action__wrap">
        <button
          type="button"
          className={className}
          onClick={props.onClick}
          disabled={props.disabled}
          aria-pressed={props.pressed}
        >
          {props.label}
        </button>
      </span>
    </Hint>
  );
}

export function AnswerHeader(props: AnswerHeaderProps) {
  const { answer, pinned } = props;
  const streaming = answer.status === "streaming";
  const complete = answer.status === "complete";
  const hasContent = answer.has_content;
  const sizeBadge =
    (answer.source === "auto" || answer.source === "manual") && answer.size
      ? SIZE_BADGES[answer.size]
      : null;

  return (
    <header className="answer-card__header">
      <div className="answer-card__title-row">
        <h3 className="answer-card__title">{answerTitle(answer)}</h3>
        {answer.reasoning === "deep" && <span className="answer-badge">in-depth</span>}
        {sizeBadge && (
          <Hint text={sizeBadge.hint}>
            <span className="answer-badge answer-badge--size" tabIndex={0}>
              {sizeBadge.label}
            </span>
          </Hint>
        )}
      </div>
      <div className="answer-card__actions" role="toolbar" aria-label="Answer actions">
        {streaming && props.onStop && (
          <ActionButton
            label="Stop"
            hint="Stop writing this answer (keeps what's here)"
            onClick={props.onStop}
            tone="danger"
          />
        )}
        {props.readAloud.available && (
          <ActionButton
            label={props.readAloud.reading ? "Reading" : "Read aloud"}
            hint="Read this answer aloud on your speakers (Mirel stops listening while it plays)"
            onClick={props.readAloud.toggle}
            pressed={props.readAloud.reading}
          />
        )}
        {props.resize && (
          <>
            <ActionButton
              label="Shorter"
              hint={
                props.resize.shorter
                  ? "Answer this question again, shorter"
                  : "Already the shortest length"
              }
              onClick={() => props.resize?.shorter?.()}
              disabled={!props.resize.shorter}
            />
            <ActionButton
              label="Longer"
              hint={
                props.resize.longer
                  ? "Answer this question again, in more depth"
                  : "Already the longest length"
              }
              onClick={() => props.resize?.longer?.()}
              disabled={!props.resize.longer}
            />
          </>
        )}
        {props.onSimpler && (
          <ActionButton
            label="Simpler"
            hint="Answer this question again in plainer, everyday words"
            onClick={props.onSimpler}
          />
        )}
        {hasContent && answer.status !== "failed" && (
          <ActionButton
            label={props.copy.label ?? "Copy"}
            hint="Copy this answer"
            onClick={props.copy.run}
          />
        )}
        {complete && hasContent && <RatingControl rating={props.rating} onRate={props.onRate} />}
        <Hint
          text={pinned ? "Unpin — follow new questions again" : "Pin — keep this answer on screen"}
        >
          <button
            type="button"
            className="answer-action answer-action--pin"
            aria-pressed={pinned}
            onClick={() => props.onPin(answer.answer_id, !pinned)}
          >
            <PinIcon />
            {pinned ? "Pinned" : "Pin"}
          </button>
        </Hint>
      </div>
    </header>
  );
}
