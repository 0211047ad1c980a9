// Notices under the header about the account: an unconfirmed e-mail or a pending approval.
import { useEffect, useState } from "react";
import { api } from "../api";
import { errorText } from "../ui/errorText";
import type { User } from "../api";
import { useShell } from "./shell";

export function AccountNotices() {
  const { user } = useShell();
  const [verificationRequired, setVerificationRequired] = useState(false);
  const unverified = user !== null && !user.email_verified;

  useEffect(() => {
    if (!unverified) return;
    let live = true;
    api.authConfig().then(
      (config) => live && setVerificationRequired(config.email_verification === "required"),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [unverified]);

  if (!user) return null;
  if (unverified && verificationRequired) return <VerifyEmailNotice user={user} />;
  if (user.approval_pending) return <ApprovalNotice />;
  return null;
}

function VerifyEmailNotice({ user }: { user: User }) {
  const { shell } = useShell();
  const [busy, setBusy] = useState<"send" | "check" | null>(null);
  const [note, setNote] = useState<string | null>(null);

  const send = async () => {
    setBusy("send");
    setNote(null);
    try {
      await api.requestVerification();
      setNote("New email sent.");
    } catch (failure) {
      setNote(errorText(failure, "Couldn't send the email."));
    } finally {
      setBusy(null);
    }
  };

  const check = async () => {
    setBusy("check");
    setNote(null);
    try {
      const fresh = await api.me();
      shell.setUser(fresh);
      if (!fresh.email_verified)
        setNote("Not verified yet. Open the link in the email, or enter its code.");
    } catch (failure) {
      setNote(errorText(failure, "Couldn't check right now."));
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="notice" role="region" aria-label="Verify your email">
      <p>Verify {user.email} to start live sessions, screenshots and mock interviews.</p>
      <div className="row wrap">
        <button
          type="button"
          className="button small"
          disabled={busy !== null}
          onClick={() => void send()}
        >
          {busy === "send" ? "Sending…" : "Send a new code"}
        </button>
        <button
          type="button"
          className="button small"
          disabled={busy !== null}
          onClick={() => void check()}
        >
          {busy === "check" ? "Checking…" : "I've verified"}
        </button>
      </div>
      {note && <p role="status">{note}</p>}
    </div>
  );
}

function ApprovalNotice() {
  const { shell } = useShell();
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const check = async () => {
    setBusy(true);
    setNote(null);
    try {
      const fresh = await api.me();
      shell.setUser(fresh);
      if (fresh.approval_pending) setNote("Still waiting. We'll email you as soon as it's ready.");
    } catch (failure) {
      setNote(errorText(failure, "Couldn't check right now."));
    } finally {
      setBusy(false);
    }
  };
  return (
    <div className="notice" role="region" aria-label="Account approval">
      <p>Your account is waiting for approval. You can look around meanwhile.</p>
      <button type="button" className="button small" disabled={busy} onClick={() => void check()}>
        Check again
      </button>
      {note && <p role="status">{note}</p>}
    </div>
  );
}
