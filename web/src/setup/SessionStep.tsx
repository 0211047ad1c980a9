// "What kind of session?": upcoming interviews from the tracker, the type tiles, the role and,
// for mock interviews, their own fields.
import type { InterviewContext, TrackedApplication } from "../api";
import { Field } from "../ui/Field";
import { MockFields } from "./MockFields";
import type { MockChoices } from "./mockOptions";
import { ROLE_MAX, SESSION_TYPES, type SessionType } from "./sessionTypes";
import { LoadedInterview, UpcomingInterviews } from "./UpcomingInterviews";

export function SessionStep(props: {
  type: SessionType;
  setType: (type: SessionType) => void;
  role: string;
  setRole: (role: string) => void;
  mock: MockChoices;
  setMock: (patch: Partial<MockChoices>) => void;
  upcoming: TrackedApplication[];
  loadingId: string | null;
  interviewError: string | null;
  interview: InterviewContext | null;
  useInterview: (item: TrackedApplication) => void;
  dropInterview: () => void;
}) {
  const { type } = props;
  return (
    <section className="setup-step" id="setup-step-session" aria-labelledby="step-kind">
      <h2 id="step-kind">What kind of session?</h2>
      <p className="muted small">Mirel tunes its answers to it.</p>
      {props.interview ? (
        <LoadedInterview context={props.interview} onDrop={props.dropInterview} />
      ) : (
        <UpcomingInterviews
          items={props.upcoming}
          loadingId={props.loadingId}
          error={props.interviewError}
          onUse={props.useInterview}
        />
      )}
      <div className="type-tiles" role="radiogroup" aria-label="Session type">
        {SESSION_TYPES.map((option) => (
          <label
            key={option.value}
            className={option.value === type ? "type-tile checked" : "type-tile"}
          >
            <input
              type="radio"
              name="session-type"
              checked={option.value === type}
              onChange={() => props.setType(option.value)}
            />
            <span className="choice-title">{option.label}</span>
            <span className="choice-detail">{option.line}</span>
          </label>
        ))}
      </div>
      <Field
        label={type === "mock" ? "Role you're practising for" : "Role or goal"}
        hint={
          type === "mock"
            ? undefined
            : "Answers are pitched at it. From the tracker, the job's own title."
        }
        value={props.role}
        maxLength={ROLE_MAX}
        placeholder="Senior Security Engineer"
        onChange={(event) => props.setRole(event.target.value)}
      />
      {type === "mock" && <MockFields mock={props.mock} onChange={props.setMock} />}
    </section>
  );
}
