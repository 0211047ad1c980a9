// The answer's content sections, in their fixed order.
import { answerCardNote, type AnswerRecord } from "../live";
import type { CodingLanguage } from "../../../protocol/live";
import type { SettingsStore } from "../bridge";
import type { CopyText } from "./clipboard";
import { CodeView } from "./code/CodeView";
import type { WalkthroughLoader } from "./code/useWalkthrough";
import { paragraphs } from "./keyPoints/derive";
import type { KeyPointMemory } from "./keyPoints/keyPointMemory";
import { KeyPoints } from "./keyPoints/KeyPoints";
import { RichText } from "./RichText";
import { BulletList, DiffView, Section, SourcesList } from "./AnswerSections";
import { StreamingText } from "./StreamingText";
import type { TurnLike } from "./turns";

interface AnswerBodyProps {
  answer: AnswerRecord;
  onRetry?: (() => void) | null;
  onCodingLanguage?: ((language: CodingLanguage) => void) | null;
  loadWalkthrough?: WalkthroughLoader;
  turns: readonly TurnLike[];
  store: SettingsStore;
  keyPointMemory: KeyPointMemory;
  copy: CopyText;
  exampleOpen: boolean;
  onToggleExample: () => void;
}

const EXAMPLE_NOTE =
  "Suggested details — check they match your real experience before you say them.";
const INFERRED_NOTE =
  "Based on your documents — some details go beyond them, so check before you say them.";

export function AnswerBody(props: AnswerBodyProps) {
  const { answer } = props;
  const content = answer.answer;
  const streaming = answer.status === "streaming";
  const complete = answer.status === "complete";
  const hasContent = answer.has_content;
  const structured = Boolean(
    content.code ||
    content.problem ||
    content.edge_cases?.length ||
    content.tests?.length ||
    content.trace?.steps.length,
  );
  const labelled = structured && Boolean(content.design?.length || content.debug);
  const directParagraphs = paragraphs(content.direct_answer);
  const note = answerCardNote(answer);
  const keyPointsOffered = answer.source === "auto" || answer.source === "manual";

  return (
    <div className="answer-card__body">
      {content.grounding === "example" && hasContent && (
        <p className="answer-note">{EXAMPLE_NOTE}</p>
      )}
      {content.grounding === "inferred" && complete && (
        <p className="answer-note">{INFERRED_NOTE}</p>
      )}

      {streaming && !hasContent && (
        <div className="answer-thinking" role="status">
          <span>Thinking…</span>
          <span className="answer-thinking__line" />
          <span className="answer-thinking__line" />
          <span className="answer-thinking__line" />
        </div>
      )}

      {note && answer.status === "failed" && (
        <p className="answer-error" role="alert">
          {note.text}
          {note.tryAgain && props.onRetry && (
            <>
              {" "}
              <button type="button" className="answer-link-button" onClick={props.onRetry}>
                Try again
              </button>
            </>
          )}
        </p>
      )}

      {structured && content.problem && (
        <Section label="Problem">
          <p>
            <RichText text={content.problem} />
          </p>
        </Section>
      )}

      {directParagraphs.length > 0 && (
        <Section label={labelled ? "Say" : undefined}>
          <div className="answer-direct">
            {directParagraphs.map((paragraph, index) => (
              <p key={index} className={index === 0 ? "answer-lead" : undefined}>
                <StreamingText text={paragraph} streaming={streaming} />
              </p>
            ))}
          </div>
        </Section>
      )}

      {content.terms && content.terms.length > 0 && (
        <Section label="Words in this answer">
          <ul className="answer-terms">
            {content.terms.map((term, index) => (
              <li key={index}>
                <strong>{term.term}</strong> = {term.meaning}
              </li>
            ))}
          </ul>
        </Section>
      )}

      {keyPointsOffered && (
        <KeyPoints
          answer={answer}
          turns={props.turns}
          store={props.store}
          memory={props.keyPointMemory}
        />
      )}

      {content.talking_points.length > 0 && (
        <ul className="answer-list answer-talking-points">
          {content.talking_points.map((point, index) => (
            <li key={index}>
              <StreamingText text={point} streaming={streaming} />
            </li>
          ))}
        </ul>
      )}

      {(content.time_complexity || content.space_complexity) && (
        <p className="answer-complexity">
          {content.time_complexity && (
            <span className="answer-chip">Time {content.time_complexity}</span>
          )}
          {content.space_complexity && (
            <span className="answer-chip">Space {content.space_complexity}</span>
          )}
        </p>
      )}

      {content.design && content.design.length > 0 && (
        <Section label="Design">
          <dl className="answer-design">
            {content.design.map((item, index) => (
              <div key={index}>
                <dt>{item.title}</dt>
                <dd>
                  <RichText text={item.text} />
                </dd>
              </div>
            ))}
          </dl>
        </Section>
      )}

      {content.debug && (
        <>
          {content.debug.root_cause && (
            <Section label="Root cause">
              <p>{content.debug.root_cause}</p>
            </Section>
          )}
          {content.debug.fix && (
            <Section label="Minimal fix">
              <p>{content.debug.fix}</p>
            </Section>
          )}
          {content.debug.why && (
            <Section label="Why it failed">
              <p>{content.debug.why}</p>
            </Section>
          )}
          {content.debug.diff && (
            <Section label="Diff">
              <DiffView diff={content.debug.diff} />
            </Section>
          )}
        </>
      )}

      {content.code && (
        <Section label={content.debug ? "Corrected code" : labelled ? "Code" : undefined}>
          <CodeView
            key={answer.answer_id}
            answerId={answer.answer_id}
            code={content.code}
            walkthrough={content.walkthrough}
            complete={complete}
            loadWalkthrough={props.loadWalkthrough}
            languageChoice={props.onCodingLanguage ? { onChange: props.onCodingLanguage } : null}
            store={props.store}
            copy={props.copy}
          />
        </Section>
      )}

      {structured && content.edge_cases && content.edge_cases.length > 0 && (
        <Section label="Edge cases">
          <BulletList items={content.edge_cases} />
        </Section>
      )}
      {structured && content.trace && content.trace.steps.length > 0 && (
        <Section label="Dry run">
          <p className="answer-trace-input">Input: {content.trace.input}</p>
          <ol className="answer-list answer-list--numbered">
            {content.trace.steps.map((step, index) => (
              <li key={index}>{step}</li>
            ))}
          </ol>
        </Section>
      )}
      {structured && content.tests && content.tests.length > 0 && (
        <Section label="Tests">
          <div className="answer-tests">
            {content.tests.map((test, index) => (
              <code key={index}>{test}</code>
            ))}
          </div>
        </Section>
      )}

      {content.example && (
        <div className="answer-example">
          <button
            type="button"
            className="answer-link-button"
            aria-expanded={props.exampleOpen}
            onClick={props.onToggleExample}
          >
            {props.exampleOpen
              ? "Hide example"
              : content.context_used.length > 0
                ? "Example from your background available"
                : "Show example"}
          </button>
          {props.exampleOpen && (
            <p className="answer-example__text">
              <RichText text={content.example} />
            </p>
          )}
        </div>
      )}

      {complete && content.follow_up && (
        <p className="answer-follow-up">
          <span className="answer-label-inline">Likely follow-up:</span>{" "}
          <RichText text={content.follow_up} />
        </p>
      )}

      {complete && <SourcesList content={content} />}

      {note && answer.status === "cancelled" && <p className="answer-muted">{note.text}</p>}
    </div>
  );
}
