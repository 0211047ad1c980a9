// Settings. Desktop preferences (privacy, appearance, shortcuts, about) add their own sections.
import { useState } from "react";
import { openInBrowser, reportProblemUrl, webUrl } from "../../api";
import { useShell } from "../../shell";
import { ServerSettingsForm } from "../ServerSettingsForm";
import { AccountSection } from "./AccountSection";

export function SettingsScreen() {
  const { user, shell } = useShell();
  const [checking, setChecking] = useState(false);

  if (!user) {
    return (
      <main className="screen settings-screen">
        <h1>Settings</h1>
        <div className="card stack" role="status">
          <p>Mirel can't reach your account right now. Check your internet connection.</p>
          <div className="row">
            <button
              type="button"
              className="button primary"
              disabled={checking}
              onClick={() => {
                setChecking(true);
                void shell.refreshUser().finally(() => setChecking(false));
              }}
            >
              {checking ? "Checking…" : "Try again"}
            </button>
            <button
              type="button"
              className="button"
              onClick={() => shell.navigate({ name: "home" })}
            >
              Back
            </button>
          </div>
        </div>
      </main>
    );
  }

  return (
    <main className="screen settings-screen">
      <h1>Settings</h1>
      <AccountSection user={user} />
      <section className="card stack" aria-labelledby="server-heading">
        <h2 id="server-heading">Server</h2>
        <ServerSettingsForm />
      </section>
      <section className="card stack" aria-labelledby="help-heading">
        <h2 id="help-heading">Help</h2>
        <div className="row wrap">
          <button
            type="button"
            className="button"
            onClick={() => void openInBrowser(webUrl("/", "settings"))}
          >
            Mirel on the web
          </button>
          <button
            type="button"
            className="button"
            onClick={() => void openInBrowser(reportProblemUrl())}
          >
            Report a problem
          </button>
        </div>
      </section>
    </main>
  );
}
