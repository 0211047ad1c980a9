// A banner asking the user to sign in again, with the inline form behind its link.
import { useState } from "react";
import type { User } from "../api";
import { InlineSignIn } from "./InlineSignIn";

interface SignInAgainBannerProps {
  message: string;
  email?: string | null;
  onSignedIn?: (user: User) => void;
}

export function SignInAgainBanner({ message, email, onSignedIn }: SignInAgainBannerProps) {
  const [open, setOpen] = useState(false);
  return (
    <div className="notice warning" role="region" aria-label="Sign in again">
      <p>
        {message}{" "}
        {!open && (
          <button type="button" className="button link" onClick={() => setOpen(true)}>
            Sign in again
          </button>
        )}
      </p>
      {open && (
        <InlineSignIn
          email={email}
          onSignedIn={(user) => {
            setOpen(false);
            onSignedIn?.(user);
          }}
        />
      )}
    </div>
  );
}
