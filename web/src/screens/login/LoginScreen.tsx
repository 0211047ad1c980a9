// The sign-in screen: e-mail and password, a second factor, e-mail confirmation and Google.
import { useCallback, useEffect, useState } from "react";
import {
  api,
  apiClient,
  cancelGoogleSignIn,
  isCustomServer,
  openInBrowser,
  webUrl,
} from "../../api";
import type { SignInResult } from "../../api";
import { useShell } from "../../shell";
import { FormMessage } from "../../ui/FormMessage";
import { ServerSettingsForm } from "../ServerSettingsForm";
import { EmailCodeStep } from "./EmailCodeStep";
import { GoogleSignIn } from "./GoogleSignIn";
import { PasswordForm } from "./PasswordForm";
import { SecondFactorForm } from "./SecondFactorForm";
import { emailStepFor, signInFailureMessage } from "./signInSteps";
import type { SignInStep } from "./signInSteps";
import { useAuthConfig } from "./useAuthConfig";

export function LoginScreen() {
  const { shell } = useShell();
  const config = useAuthConfig();
  const [step, setStep] = useState<SignInStep>({ kind: "password" });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const custom = isCustomServer(apiClient.baseUrl);
  const [serverLinkShown, setServerLinkShown] = useState(custom);
  const [serverFormOpen, setServerFormOpen] = useState(false);

  // A Google attempt never outlives the screen that started it.
  useEffect(() => {
    cancelGoogleSignIn();
    return cancelGoogleSignIn;
  }, []);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.ctrlKey && event.shiftKey && event.code === "KeyS") {
        event.preventDefault();
        setServerLinkShown(true);
        setServerFormOpen(true);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const handleResult = useCallback(
    async (result: SignInResult): Promise<boolean> => {
      if (result.two_factor_required) {
        setStep({ kind: "second", challenge: result.challenge ?? null });
        return true;
      }
      const problem = await shell.completeSignIn(result);
      if (problem) setError(problem);
      return problem === null;
    },
    [shell],
  );

  const run = async (request: () => Promise<SignInResult>) => {
    setBusy(true);
    setError(null);
    try {
      await handleResult(await request());
    } catch (failure) {
      const emailStep = emailStepFor(failure);
      if (emailStep) setStep(emailStep);
      else setError(signInFailureMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  const startOver = () => {
    setError(null);
    setStep({ kind: "password" });
  };

  return (
    <main className="screen login-screen">
      <div className="login-card">
        <span className="brand-mark large" aria-hidden="true" />
        <h1>Welcome back</h1>
        <p className="muted">Sign in to start a live session.</p>

        {config?.google && step.kind === "password" && (
          <GoogleSignIn disabled={busy} onResult={(r) => void handleResult(r)} onError={setError} />
        )}

        {step.kind === "password" && (
          <PasswordForm
            busy={busy}
            onSubmit={(email, password) => void run(() => api.login(email, password))}
          />
        )}
        {step.kind === "second" && (
          <SecondFactorForm
            busy={busy}
            onSubmit={(code) => void run(() => api.loginSecondStep(code, step.challenge))}
            onStartOver={startOver}
          />
        )}
        {step.kind === "email" && (
          <EmailCodeStep
            key={step.challenge}
            challenge={step.challenge}
            email={step.email}
            resendIn={step.resendIn}
            onResult={handleResult}
            onStartOver={startOver}
          />
        )}
        <FormMessage error={error} />

        {step.kind === "password" && (
          <div className="login-links">
            <button
              type="button"
              className="button link"
              onClick={() => void openInBrowser(webUrl("/forgot-password"))}
            >
              Forgot your password?
            </button>
            <div>
              <button
                type="button"
                className="button link"
                onClick={() => void openInBrowser(webUrl("/register"))}
              >
                Create a free account
              </button>
              <p className="muted small">Opens in your browser. Then come back and sign in here.</p>
            </div>
          </div>
        )}

        {serverLinkShown && !serverFormOpen && (
          <p className="muted small">
            {custom && "Using a custom server. "}
            <button type="button" className="button link" onClick={() => setServerFormOpen(true)}>
              Server settings
            </button>
          </p>
        )}
        {serverFormOpen && (
          <section className="card" aria-label="Server">
            <ServerSettingsForm autoFocus onCancel={() => setServerFormOpen(false)} />
          </section>
        )}
      </div>
    </main>
  );
}
