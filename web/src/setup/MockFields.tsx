// The mock interview's fields: who asks, about what, how hard and how long; for a salary
// negotiation also the offer, the company and the user's target.
import { Field } from "../ui/Field";
import {
  COMPANY_MAX,
  DIFFICULTIES,
  difficultyLabel,
  DURATIONS,
  FOCUSES,
  OFFER_MAX,
  PERSONAS,
  TARGET_MAX,
  type MockChoices,
} from "./mockOptions";
import { OptionSelect } from "./OptionSelect";

export function MockFields(props: {
  mock: MockChoices;
  onChange: (patch: Partial<MockChoices>) => void;
}) {
  const { mock, onChange } = props;
  const negotiation = mock.focus === "negotiation";
  return (
    <div className="mock-fields">
      <p className="muted small">
        {negotiation
          ? "The AI plays a recruiter who has just made you this offer. Negotiate out loud; your review grades how you anchored, justified and handled pushback."
          : "The AI interviewer asks out loud, follows up on what you say, and you get a graded review at the end. Only your microphone is used."}
      </p>
      <div className="field-grid">
        {negotiation ? (
          <Field
            label="Company"
            value={mock.company}
            maxLength={COMPANY_MAX}
            onChange={(e) => onChange({ company: e.target.value })}
          />
        ) : (
          <OptionSelect
            label="Interviewer"
            value={mock.persona}
            options={PERSONAS}
            onChange={(v) => onChange({ persona: v as MockChoices["persona"] })}
          />
        )}
        <OptionSelect
          label="Focus"
          value={mock.focus}
          options={FOCUSES}
          onChange={(v) => onChange({ focus: v as MockChoices["focus"] })}
        />
        <OptionSelect
          label={negotiation ? "Recruiter" : "Difficulty"}
          value={mock.difficulty}
          options={DIFFICULTIES.map((d) => ({ value: d, label: difficultyLabel(d, negotiation) }))}
          onChange={(v) => onChange({ difficulty: v as MockChoices["difficulty"] })}
        />
        <OptionSelect
          label="Length"
          value={String(mock.minutes)}
          options={DURATIONS.map((n) => ({ value: String(n), label: `${n} minutes` }))}
          onChange={(v) => onChange({ minutes: Number(v) })}
        />
      </div>
      {negotiation && (
        <>
          <Field
            label="The offer"
            value={mock.offer}
            maxLength={OFFER_MAX}
            placeholder="e.g. $150k base, 10% bonus, 0.05% equity"
            onChange={(e) => onChange({ offer: e.target.value })}
          />
          <Field
            label="Your target (optional, only your review sees it)"
            value={mock.target}
            maxLength={TARGET_MAX}
            onChange={(e) => onChange({ target: e.target.value })}
          />
        </>
      )}
    </div>
  );
}
