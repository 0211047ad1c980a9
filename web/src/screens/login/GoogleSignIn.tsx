// "Continue with Google": the host opens the browser and waits for it; the page then trades
// the code for a token.
import { useRef, useState } from "react";
import { api, apiClient, cancelGoogleSignIn, googleFailureMessage, googleSignIn } from "../../api";
import type { SignInResult } from "../../api";
import { Spinner } from "../../ui/Spinner";

type GoogleStep = "idle" | "waiting" | "finishing";

interface GoogleSignInProps {
  disabled: boolean;
  onResult: (result: SignInResult) => void;
  onError: (message: string | null) => void;
}

export function GoogleSignIn({ disabled, onResult, onError }: GoogleSignInProps) {
  const [step, setStep] = useState<GoogleStep>("idle");
  const attempt = useRef(0);

  const start = async () => {
    const mine = ++attempt.current;
    onError(null);
    setStep("waiting");
    try {
      const { code, verifier } = await googleSignIn(apiClient.baseUrl);
      if (mine !== attempt.current) return;
      setStep("finishing");
      onResult(await api.desktopExchange(code, verifier));
    } catch (failure) {
      if (mine !== attempt.current) return;
      onError(googleFailureMessage(failure));
    } finally {
      if (mine === attempt.current) setStep("idle");
    }
  };

  if (step === "waiting") {
    return (
      <div className="google-wait" role="status">
        <Spinner small />
        <div>
          <p className="strong">Waiting for your browser…</p>
          <p className="muted">Finish signing in with Google in the browser tab that opened.</p>
        </div>
        <button type="button" className="button" onClick={cancelGoogleSignIn}>
          Cancel
        </button>
      </div>
    );
  }

  return (
    <div className="stack">
      <button
        type="button"
        className="button wide google"
        disabled={disabled || step === "finishing"}
        onClick={() => void start()}
      >
        {step === "finishing" ? "Signing in…" : "Continue with Google"}
      </button>
      <p className="muted small">Opens in your browser. Then Mirel signs you in here.</p>
      <div className="separator" role="separator">
        <span>or use email</span>
      </div>
    </div>
  );
}
