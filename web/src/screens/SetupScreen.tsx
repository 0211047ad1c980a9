// Session setup, with the sign-in expiry notice that belongs on this screen.
import { SessionSetup } from "../setup/SessionSetup";
import { SignInExpiryNotice } from "./SignInExpiryNotice";

export interface SetupScreenProps {
  sessionType?: string;
  jobId?: string;
}

export function SetupScreen({ sessionType, jobId }: SetupScreenProps) {
  return (
    <main className="screen setup-screen">
      <SignInExpiryNotice />
      <SessionSetup initialType={sessionType} jobId={jobId} />
    </main>
  );
}
