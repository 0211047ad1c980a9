// "How should Mirel answer?": languages, length, automatic or on request, waiting, style,
// experience, thinking and custom instructions.
import { useId } from "react";
import {
  ANSWER_LENGTH_OPTIONS,
  ANSWER_STYLE_OPTIONS,
  experienceOptions,
  INSTRUCTIONS_MAX,
  THINKING_OPTIONS,
  TIMING_OPTIONS,
} from "./answerOptions";
import { answerLanguageOptions, type Language } from "./languages";
import { OptionSelect } from "./OptionSelect";
import type { AnswerPrefs } from "./useAnswerPrefs";

export function AnswersStep(props: {
  mock: boolean;
  offered: readonly Language[];
  prefs: AnswerPrefs;
  country: string | null | undefined;
  instructions: string;
  setInstructions: (text: string) => void;
}) {
  const { mock, offered, prefs } = props;
  const id = useId();
  const experience = experienceOptions(props.country);
  const level = experience.find((o) => o.value === prefs.experience) ?? experience[0]!;
  return (
    <section className="setup-step" id="setup-step-answers" aria-labelledby="step-answers">
      <h2 id="step-answers">How should Mirel answer?</h2>
      <p className="muted small">You can change these during the session too.</p>
      {!mock && offered.length > 1 && (
        <div className="field-pair">
          <OptionSelect
            label="Interview language"
            value={prefs.language}
            options={offered.map((l) => ({ value: l.code, label: l.label }))}
            onChange={prefs.setLanguage}
            hint="What the interviewer speaks. Auto-detect follows them across languages, even mid-interview. Answers, key points and your review are written in this language."
          />
          <OptionSelect
            label="Answer in"
            value={prefs.answerLanguage}
            options={answerLanguageOptions(prefs.language, offered).map((o) => ({
              value: o.code,
              label: o.label,
            }))}
            onChange={prefs.setAnswerLanguage}
          />
        </div>
      )}
      <OptionSelect
        label="Answer length"
        value={prefs.shape.length}
        options={ANSWER_LENGTH_OPTIONS}
        onChange={(value) => prefs.setShape({ length: value as typeof prefs.shape.length })}
      />
      {!mock && (
        <fieldset className="choice-group">
          <legend>Answering</legend>
          <div className="choice-list">
            {[
              { auto: true, title: "Automatic", detail: "Mirel answers each question it hears." },
              {
                auto: false,
                title: "When I click Answer",
                detail: "Mirel waits for Answer (or its shortcut).",
              },
            ].map((option) => (
              <label
                key={option.title}
                className={
                  prefs.shape.autoAnswer === option.auto ? "choice-tile checked" : "choice-tile"
                }
              >
                <input
                  type="radio"
                  name={`${id}-answering`}
                  checked={prefs.shape.autoAnswer === option.auto}
                  onChange={() => prefs.setShape({ autoAnswer: option.auto })}
                />
                <span className="choice-text">
                  <span className="choice-title">{option.title}</span>
                  <span className="choice-detail">{option.detail}</span>
                </span>
              </label>
            ))}
          </div>
        </fieldset>
      )}
      {!mock && prefs.shape.autoAnswer && (
        <OptionSelect
          label="Wait before answering"
          value={prefs.timing}
          options={TIMING_OPTIONS}
          onChange={prefs.setTiming}
        />
      )}
      <OptionSelect
        label="Answer style"
        value={prefs.shape.style}
        options={ANSWER_STYLE_OPTIONS}
        onChange={(value) => prefs.setShape({ style: value as typeof prefs.shape.style })}
      />
      <OptionSelect
        label="Your experience level"
        value={level.value}
        options={experience}
        hint={`${level.hint}. Answers are pitched at it.`}
        onChange={prefs.setExperience}
      />
      <OptionSelect
        label="Thinking effort"
        value={prefs.thinking}
        options={THINKING_OPTIONS}
        onChange={prefs.setThinking}
      />
      {!mock && (
        <div className="field">
          <label htmlFor={`${id}-instructions`}>Custom instructions (optional)</label>
          <textarea
            id={`${id}-instructions`}
            rows={3}
            maxLength={INSTRUCTIONS_MAX}
            value={props.instructions}
            placeholder="e.g. Mention I'm relocating to Berlin. Use British spelling."
            aria-describedby={`${id}-instructions-hint`}
            onChange={(e) => props.setInstructions(e.target.value)}
          />
          <p id={`${id}-instructions-hint`} className="field-hint">
            Applied to every answer. Saved with the setup.
          </p>
        </div>
      )}
    </section>
  );
}
