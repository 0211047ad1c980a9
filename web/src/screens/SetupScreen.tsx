// Placeholder for session setup (its own module replaces the body); keeps the sign-in expiry
// warning that belongs on this screen.
import { useState } from "react";
import { currentToken, signInExpiryWarning, tokenExpiryMs } from "../api";
import { useShell } from "../shell";
import { SignInAgainBanner } from "./SignInAgainBanner";

export interface SetupScreenProps {
  sessionType?: string;
  jobId?: string;
}

export function SetupScreen({ sessionType }: SetupScreenProps) {
  const { user } = useShell();
  const [now] = useState(() => Date.now());
  const warning = signInExpiryWarning(tokenExpiryMs(currentToken()), now);
  return (
    <main className="screen setup-screen">
      {warning && <SignInAgainBanner message={warning} email={user?.email} />}
      <h1>Set up a session</h1>
      <p className="muted">
        {sessionType === "meeting" ? "Meeting" : "Interview"} setup is on its way in this build.
      </p>
    </main>
  );
}
