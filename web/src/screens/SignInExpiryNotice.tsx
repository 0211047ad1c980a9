// On the setup screen: asks for a fresh sign-in when the current one may run out during a
// session (the longest allowed session plus a margin).
import { useState } from "react";
import { currentToken, signInExpiryWarning, tokenExpiryMs } from "../api";
import { useShell } from "../shell";
import { SignInAgainBanner } from "./SignInAgainBanner";

export function SignInExpiryNotice() {
  const { user } = useShell();
  const [now, setNow] = useState(() => Date.now());
  const warning = signInExpiryWarning(tokenExpiryMs(currentToken()), now);
  if (!warning) return null;
  return (
    <SignInAgainBanner
      message={warning}
      email={user?.email}
      onSignedIn={() => setNow(Date.now())}
    />
  );
}
