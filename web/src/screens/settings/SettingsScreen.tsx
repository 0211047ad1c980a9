// Settings: account, server, and the desktop preferences (privacy, appearance, shortcuts, about).
import { useState } from "react";
import { useShell } from "../../shell";
import { ServerSettingsForm } from "../ServerSettingsForm";
import { AboutSection } from "./AboutSection";
import { AccountSection } from "./AccountSection";
import { AppearanceSection } from "./AppearanceSection";
import { PrivacySection } from "./PrivacySection";
import { ShortcutsSection } from "./ShortcutsSection";

/** The desktop's own preferences: they need no account. */
function DesktopSections() {
  return (
    <>
      <PrivacySection />
      <AppearanceSection />
      <ShortcutsSection />
      <AboutSection />
    </>
  );
}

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
        <DesktopSections />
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
      <DesktopSections />
    </main>
  );
}
