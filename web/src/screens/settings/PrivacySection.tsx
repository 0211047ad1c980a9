// Settings → Window privacy: the shield and taskbar choices, and what the system confirms.
import * as Switch from "@radix-ui/react-switch";
import { useEffect, useId } from "react";
import { privacyStatusLine, privacyStore } from "../../desktop/privacyStore";
import { useStore } from "../../desktop/services";

const STATUS_EVERY_MS = 5_000;

/** Re-reads the status while mounted: every 5 s and on focus, only while the page is visible. */
export function usePrivacyStatusPolling(): void {
  useEffect(() => {
    const read = () => {
      if (document.visibilityState === "visible") void privacyStore.refresh();
    };
    read();
    const timer = setInterval(read, STATUS_EVERY_MS);
    window.addEventListener("focus", read);
    return () => {
      clearInterval(timer);
      window.removeEventListener("focus", read);
    };
  }, []);
}

export function PrivacyStatusBlock() {
  const state = useStore(privacyStore);
  const line = privacyStatusLine(state);
  return (
    <div className="stack privacy-status">
      <p className={`status-line ${line.tone}`} role="status">
        {line.text}
      </p>
      {state.error && <p className="muted small privacy-error">{state.error}</p>}
    </div>
  );
}

export function PrivacySection() {
  const state = useStore(privacyStore);
  const shieldId = useId();
  const taskbarId = useId();
  usePrivacyStatusPolling();
  return (
    <section className="card stack" aria-labelledby="privacy-heading">
      <h2 id="privacy-heading">Window privacy</h2>
      <p className="muted">
        Your choice, on this computer. The status below reports what the operating system confirms.
      </p>
      <div className="setting-row">
        <div>
          <label htmlFor={shieldId} className="strong">
            Privacy shield
          </label>
          <p className="muted small">
            Requests that Windows exclude Mirel’s windows from supported screenshots and screen
            recordings. Some capture tools don't honour it, and it doesn't hide Mirel from Task
            Manager, other programs or anyone who can see your screen.
          </p>
        </div>
        <Switch.Root
          id={shieldId}
          className="switch"
          checked={state.prefs.shield}
          disabled={state.busy}
          onCheckedChange={(shield) => void privacyStore.choose({ shield })}
        >
          <Switch.Thumb className="switch-thumb" />
        </Switch.Root>
      </div>
      <div className="setting-row">
        <div>
          <label htmlFor={taskbarId} className="strong">
            Hide from the taskbar
          </label>
          <p className="muted small">
            Mirel stays in the system tray instead. Off: it shows in the taskbar like any app.
          </p>
        </div>
        <Switch.Root
          id={taskbarId}
          className="switch"
          checked={state.prefs.hideFromTaskbar}
          disabled={state.busy}
          onCheckedChange={(hideFromTaskbar) => void privacyStore.choose({ hideFromTaskbar })}
        >
          <Switch.Thumb className="switch-thumb" />
        </Switch.Root>
      </div>
      <PrivacyStatusBlock />
      <p className="muted small">
        Share only the intended application window, and check the recipient’s view before relying on
        exclusion. Cursor movements and scrolling can still be visible.
      </p>
      <div className="row">
        <button
          type="button"
          className="button"
          disabled={state.busy}
          onClick={() => void privacyStore.apply()}
        >
          Reapply and check privacy
        </button>
      </div>
    </section>
  );
}
