// Confirming the e-mail address during sign-in: a typed code, a resend with a countdown, and a
// status poll that notices when the user opened the link in the e-mail instead.
import { useCallback, useEffect, useRef, useState } from "react";
import { api, isApiError } from "../../api";
import { errorText } from "../../ui/errorText";
import type { SignInResult } from "../../api";
import { Field } from "../../ui/Field";
import { FormMessage } from "../../ui/FormMessage";

export const EMAIL_POLL_MS = 5_000;
const DEFAULT_RESEND_S = 60;

interface EmailCodeStepProps {
  challenge: string;
  email: string;
  resendIn: number;
  /** Resolves true once the result signed in (or moved on to another step); false lets the
   * user or the next poll try again. */
  onResult: (result: SignInResult) => Promise<boolean>;
  onStartOver: () => void;
}

const isSignInResult = (answer: unknown): answer is SignInResult =>
  typeof answer === "object" && answer !== null && !("status" in answer);

export function EmailCodeStep({
  challenge,
  email,
  resendIn,
  onResult,
  onStartOver,
}: EmailCodeStepProps) {
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [info, setInfo] = useState<string | null>(null);
  const [countdown, setCountdown] = useState(resendIn);
  const [expired, setExpired] = useState(false);
  // Set while a completion runs and after one succeeded.
  const finished = useRef(false);

  // One completion at a time, even when a poll and a typed code finish together; a failed one
  // leaves the step open for another try.
  const complete = useCallback(
    async (result: SignInResult) => {
      if (finished.current) return;
      finished.current = true;
      let done = false;
      try {
        done = await onResult(result);
      } finally {
        if (!done) finished.current = false;
      }
    },
    [onResult],
  );

  const failed = useCallback((failure: unknown): boolean => {
    if (isApiError(failure) && failure.status === 401) {
      setExpired(true);
      return true;
    }
    return false;
  }, []);

  useEffect(() => {
    if (countdown <= 0) return;
    const timer = setTimeout(() => setCountdown((n) => n - 1), 1_000);
    return () => clearTimeout(timer);
  }, [countdown]);

  const checkStatus = useCallback(async () => {
    if (finished.current) return;
    try {
      const answer = await api.emailStatus(challenge);
      if (isSignInResult(answer)) await complete(answer);
    } catch (failure) {
      failed(failure);
    }
  }, [challenge, complete, failed]);

  useEffect(() => {
    if (expired) return;
    const poll = setInterval(() => {
      if (document.visibilityState === "visible") void checkStatus();
    }, EMAIL_POLL_MS);
    const onVisibility = () => {
      if (document.visibilityState === "visible") void checkStatus();
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      clearInterval(poll);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, [checkStatus, expired]);

  const submit = async (value: string) => {
    if (busy || finished.current) return;
    setBusy(true);
    setError(null);
    setInfo(null);
    try {
      await complete(await api.verifyEmailCode(value, challenge));
    } catch (failure) {
      failed(failure);
      setError(errorText(failure, "That code didn't work."));
      setCode("");
    } finally {
      setBusy(false);
    }
  };

  const resend = async () => {
    setError(null);
    setInfo(null);
    try {
      const answer = await api.resendEmailCode(challenge);
      if (answer.status === "already_verified") {
        await checkStatus();
        return;
      }
      setCountdown(answer.resend_in ?? DEFAULT_RESEND_S);
      setInfo("New code sent. The old one no longer works.");
    } catch (failure) {
      if (failed(failure)) return;
      const wait = isApiError(failure) ? failure.details.resend_in : undefined;
      if (isApiError(failure) && failure.status === 429 && typeof wait === "number" && wait > 0) {
        setCountdown(wait);
      }
      setError(errorText(failure, "Couldn't send the email."));
    }
  };

  return (
    <form
      className="stack"
      onSubmit={(event) => {
        event.preventDefault();
        if (code.length === 6) void submit(code);
      }}
    >
      <p>
        Confirm your email to finish signing in. We sent a 6-digit code to <strong>{email}</strong>.
        Enter it here, or open the link in that email.
      </p>
      <Field
        label="Code from the email"
        inputMode="numeric"
        autoComplete="one-time-code"
        autoFocus
        disabled={expired}
        value={code}
        onChange={(event) => {
          const digits = event.target.value.replace(/\D/g, "").slice(0, 6);
          setCode(digits);
          if (digits.length === 6) void submit(digits);
        }}
      />
      <FormMessage error={error} info={info} />
      <button
        type="submit"
        className="button primary wide"
        disabled={busy || expired || code.length < 6}
      >
        {busy ? "Checking…" : "Confirm and sign in"}
      </button>
      <div className="row">
        <button
          type="button"
          className="button ghost"
          disabled={countdown > 0 || expired}
          onClick={() => void resend()}
        >
          {countdown > 0 ? `Send a new code in ${countdown} s` : "Send a new code"}
        </button>
        <button type="button" className="button link" onClick={onStartOver}>
          {expired ? "Sign in again" : "Start over"}
        </button>
      </div>
    </form>
  );
}
