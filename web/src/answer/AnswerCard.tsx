// The displayed answer with its actions and speaking aids.
import { useEffect, useMemo, useRef, useState } from "react";
import { settings, type SettingsStore } from "../bridge";
import { answerAsPlainText, type AnswerRecord } from "../live";
import type { CodingLanguage } from "../../../protocol/live";
import { AnswerBody } from "./AnswerBody";
import { AnswerHeader, type ResizeActions } from "./AnswerHeader";
import { copyText as defaultCopy, type CopyText } from "./clipboard";
import type { WalkthroughLoader } from "./code/useWalkthrough";
import { KeyPointMemory } from "./keyPoints/keyPointMemory";
import { NO_ANSWER_AUTO, NO_ANSWER_MANUAL } from "./labels";
import { useRatings, type RateAnswer } from "./rating/useRatings";
import { chunkText } from "./readAloud/chunks";
import { ReadAloudBar } from "./readAloud/ReadAloudBar";
import { readableText } from "./readAloud/readableText";
import type { SpeechLike, UtteranceLike } from "./readAloud/reader";
import { spokenForm } from "./readAloud/spokenForm";
import { systemSpeech, useAnswerReader } from "./readAloud/useAnswerReader";
import { chooseVoice, speechLanguage, voicesForLanguage } from "./readAloud/voices";
import type { TurnLike } from "./turns";
import { safeContent } from "./safeContent";
import { useFlash } from "./useFlash";

export interface AnswerCardProps {
  /** The displayed answer (pinned, browsed or current), or null. */
  answer: AnswerRecord | null;
  /** The effective `auto_answer` setting, for the empty-card text. */
  autoAnswer: boolean;
  pinned: boolean;
  onPin: (answerId: string, pinned: boolean) => void;
  /** Offered while the answer streams. */
  onStop?: (() => void) | null;
  /** Present when the answer has a re-ask source. */
  onRetry?: (() => void) | null;
  /** Present when Shorter/Longer are offered; an end that cannot move is null. */
  resize?: ResizeActions | null;
  onSimpler?: (() => void) | null;
  /** Present when a coding-language change is offered. */
  onCodingLanguage?: ((language: CodingLanguage) => void) | null;
  rateAnswer: RateAnswer;
  loadWalkthrough?: WalkthroughLoader;
  /** Transcript turns in order (`turnOrder`), for the key points. */
  turns: readonly TurnLike[];
  /** The session's answer language (`auto`, `hinglish`, or a language tag). */
  language?: string;
  /** Speech synthesis; defaults to the web view's, null when it has none. */
  speech?: SpeechLike | null;
  createUtterance?: (text: string) => UtteranceLike;
  store?: SettingsStore;
  copy?: CopyText;
}

function announcementFor(answer: AnswerRecord): string {
  const first = answer.answer.direct_answer.trim() || answer.answer.talking_points[0] || "";
  return `Answer ready: ${first}`;
}

export function AnswerCard(props: AnswerCardProps) {
  const store = props.store ?? settings;
  const copy = props.copy ?? defaultCopy;
  const answer = useMemo(
    () => props.answer && { ...props.answer, answer: safeContent(props.answer.answer) },
    [props.answer],
  );
  const [speech] = useState(() => (props.speech === undefined ? systemSpeech() : props.speech));
  const { reader, snapshot, voices, rate, voiceId, setRate, setVoice } = useAnswerReader(
    speech,
    store,
    props.createUtterance,
  );
  const { ratings, rate: rateAnswer } = useRatings(props.rateAnswer);
  const [copied, flashCopy] = useFlash();
  const [keyPointMemory] = useState(() => new KeyPointMemory());
  const [walkthroughs] = useState(() => new Map<string, Promise<unknown>>());
  const { loadWalkthrough } = props;
  // One request per answer for the life of the card, even when its code view is shown again.
  const loadWalkthroughOnce = useMemo<WalkthroughLoader | undefined>(
    () =>
      loadWalkthrough &&
      ((id) => {
        const known = walkthroughs.get(id);
        if (known) return known;
        const loading = loadWalkthrough(id);
        walkthroughs.set(id, loading);
        loading.catch(() => walkthroughs.delete(id));
        return loading;
      }),
    [loadWalkthrough, walkthroughs],
  );
  const [exampleFor, setExampleFor] = useState<string | null>(null);
  const [announcement, setAnnouncement] = useState("");
  const [seen, setSeen] = useState<{ id: string; status: string } | null>(null);
  const cardRef = useRef<HTMLElement>(null);

  const answerId = answer?.answer_id ?? null;
  if (answer && (seen?.id !== answer.answer_id || seen.status !== answer.status)) {
    if (
      seen?.id === answer.answer_id &&
      seen.status === "streaming" &&
      answer.status === "complete"
    ) {
      setAnnouncement(announcementFor(answer));
    }
    setSeen({ id: answer.answer_id, status: answer.status });
  }

  useEffect(() => {
    if (cardRef.current) cardRef.current.scrollTop = 0;
  }, [answerId]);

  const content = answer?.answer;
  const spokenText = useMemo(
    () => (content ? readableText(content.direct_answer, content.talking_points) : ""),
    [content],
  );
  const speechLang = speechLanguage(props.language, spokenText);
  const languageVoices = useMemo(() => {
    const matching = voicesForLanguage(voices, speechLang);
    return matching.length > 0 ? matching : voices;
  }, [voices, speechLang]);
  const voice = chooseVoice(voices, speechLang, voiceId);
  // A stored voice of another language still shows as the current choice.
  const voiceChoices =
    voice && !languageVoices.includes(voice) ? [voice, ...languageVoices] : languageVoices;

  if (!answer) {
    return (
      <section className="answer-card answer-card--empty" aria-label="Answer">
        <p className="answer-muted">{props.autoAnswer ? NO_ANSWER_AUTO : NO_ANSWER_MANUAL}</p>
        <div className="visually-hidden" role="status" aria-live="polite">
          {announcement}
        </div>
      </section>
    );
  }

  const readingThis = snapshot.status !== "idle" && snapshot.key === answer.answer_id;
  const toggleReading = () => {
    if (!reader) return;
    if (readingThis) {
      reader.stop();
      return;
    }
    reader.read({
      key: answer.answer_id,
      chunks: chunkText(spokenForm(spokenText)),
      rate,
      voice,
      lang: speechLang,
    });
  };
  const copyAnswer = () => {
    copy(answerAsPlainText(answer.answer)).then(
      () => flashCopy("Copied"),
      () => flashCopy("Couldn’t copy"),
    );
  };

  return (
    <article className="answer-card" aria-label="Answer" ref={cardRef}>
      <AnswerHeader
        answer={answer}
        pinned={props.pinned}
        onPin={props.onPin}
        onStop={props.onStop}
        resize={props.resize}
        onSimpler={props.onSimpler}
        readAloud={{
          available: Boolean(reader) && answer.status === "complete" && spokenText !== "",
          reading: readingThis,
          toggle: toggleReading,
        }}
        copy={{ label: copied, run: copyAnswer }}
        rating={ratings.get(answer.answer_id) ?? null}
        onRate={(rating, reason) =>
          rateAnswer(answer.answer_id, rating, reason, ratings.get(answer.answer_id) ?? null)
        }
      />
      {reader && snapshot.status !== "idle" && (
        <ReadAloudBar
          snapshot={snapshot}
          rate={rate}
          voices={voiceChoices}
          voice={voice}
          onPause={() => reader.pause()}
          onResume={() => reader.resume()}
          onStop={() => reader.stop()}
          onRate={setRate}
          onVoice={setVoice}
        />
      )}
      <AnswerBody
        answer={answer}
        onRetry={props.onRetry}
        onCodingLanguage={props.onCodingLanguage}
        loadWalkthrough={loadWalkthroughOnce}
        turns={props.turns}
        store={store}
        keyPointMemory={keyPointMemory}
        copy={copy}
        exampleOpen={exampleFor === answer.answer_id}
        onToggleExample={() =>
          setExampleFor((open) => (open === answer.answer_id ? null : answer.answer_id))
        }
      />
      <div className="visually-hidden" role="status" aria-live="polite">
        {announcement}
      </div>
    </article>
  );
}
