// Window privacy outside Settings: the home screen's first question, and the live view's line.
import { privacyStatusLine, privacyStore } from "./privacyStore";
import { useStore } from "./services";

/**
 * Home: until a choice is made, asks whether to turn the shield on; afterwards shows the status
 * only when applying failed.
 */
export function PrivacyPrompt() {
  const state = useStore(privacyStore);
  if (state.prefs.chosen) {
    if (!state.error) return null;
    return (
      <div className="notice warning privacy-prompt" role="status">
        <p>{privacyStatusLine(state).text}</p>
        <p className="muted small">{state.error}</p>
      </div>
    );
  }
  return (
    <section className="notice privacy-prompt" aria-labelledby="privacy-prompt-title">
      <p className="strong" id="privacy-prompt-title">
        Keep Mirel's window out of screenshots and recordings?
      </p>
      <p className="muted small">
        Requests that Windows exclude Mirel’s windows from supported screenshots and screen
        recordings. Some capture tools don't honour it, and it doesn't hide Mirel from Task Manager,
        other programs or anyone who can see your screen. You can change this any time in Settings.
      </p>
      <div className="row wrap">
        <button
          type="button"
          className="button primary"
          disabled={state.busy}
          onClick={() => void privacyStore.choose({ shield: true })}
        >
          Turn on the privacy shield
        </button>
        <button
          type="button"
          className="button"
          disabled={state.busy}
          onClick={() => void privacyStore.choose({ shield: false })}
        >
          Leave it off
        </button>
      </div>
    </section>
  );
}

/** The live view's one line: shown when the shield is on or applying failed. */
export function LivePrivacyLine() {
  const state = useStore(privacyStore);
  if (!state.prefs.shield && !state.error) return null;
  const line = privacyStatusLine(state);
  return (
    <p className={`live-privacy-line ${line.tone}`} role="status">
      {line.text}
    </p>
  );
}
