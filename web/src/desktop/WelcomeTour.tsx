// The welcome tour on Home: four short steps, shown once a user is known until finished or
// skipped. A card in the page rather than a dialog, so Home stays usable around it.
import { useState } from "react";
import { desktopPrefs } from "./preferences";

const STEPS = [
  {
    title: "Welcome to Mirel",
    body: "Mirel listens to your interview or meeting and suggests answers as questions come up.",
  },
  {
    title: "Set up a session",
    body: "Choose the kind of session, your microphone and what the other side plays through. Mirel hears both.",
  },
  {
    title: "Stay out of sight",
    body: "The panel stays on top and can go see-through. Closing it keeps Mirel ready in the tray.",
  },
  {
    title: "Shortcuts everywhere",
    body: "Show or hide Mirel, ask for an answer or take a screenshot from any app. Change the keys in Settings.",
  },
] as const;

export function WelcomeTour({ onSetUp }: { onSetUp: () => void }) {
  const [step, setStep] = useState(0);
  const [done, setDone] = useState(() => desktopPrefs.onboarded() !== null);
  if (done) return null;
  const last = step === STEPS.length - 1;
  const current = STEPS[step] ?? STEPS[0];
  const end = (value: "finished" | "skipped") => {
    desktopPrefs.setOnboarded(value);
    setDone(true);
  };
  return (
    <section className="card stack welcome-tour" aria-labelledby="welcome-tour-title">
      <p className="muted small">
        Step {step + 1} of {STEPS.length}
      </p>
      <h2 id="welcome-tour-title">{current.title}</h2>
      <p>{current.body}</p>
      <div className="row wrap welcome-tour-actions">
        {!last && (
          <button type="button" className="button" onClick={() => end("skipped")}>
            Skip tour
          </button>
        )}
        <span className="spacer" />
        {step > 0 && (
          <button type="button" className="button" onClick={() => setStep(step - 1)}>
            Back
          </button>
        )}
        {last ? (
          <>
            <button type="button" className="button" onClick={() => end("finished")}>
              Go to Home
            </button>
            <button
              type="button"
              className="button primary"
              onClick={() => {
                end("finished");
                onSetUp();
              }}
            >
              Set up a session
            </button>
          </>
        ) : (
          <button type="button" className="button primary" onClick={() => setStep(step + 1)}>
            Next
          </button>
        )}
      </div>
    </section>
  );
}
