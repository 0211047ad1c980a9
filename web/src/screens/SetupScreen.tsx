// Placeholder for session setup (its own module replaces the body); keeps the sign-in expiry
// notice that belongs on this screen.
import { SignInExpiryNotice } from "./SignInExpiryNotice";

export interface SetupScreenProps {
  sessionType?: string;
  jobId?: string;
}

export function SetupScreen({ sessionType }: SetupScreenProps) {
  return (
    <main className="screen setup-screen">
      <SignInExpiryNotice />
      <h1>Set up a session</h1>
      <p className="muted">
        {sessionType === "meeting" ? "Meeting" : "Interview"} setup is on its way in this build.
      </p>
    </main>
  );
}
