// "Sign in again" where a banner asks for it (live view, setup screen). Its requests are quiet:
// a wrong password here must not sign the user out.
import { useState } from "react";
import { api, apiClient } from "../api";
import type { SignInResult, User } from "../api";
import { useShell } from "../shell";
import { Field } from "../ui/Field";
import { FormMessage } from "../ui/FormMessage";
import { codeLongEnough } from "./login/SecondFactorForm";
import { signInFailureMessage } from "./login/signInSteps";

interface InlineSignInProps {
  email?: string | null;
  onSignedIn?: (user: User) => void;
}

export function InlineSignIn({ email: knownEmail, onSignedIn }: InlineSignInProps) {
  const { shell } = useShell();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [code, setCode] = useState("");
  const [challenge, setChallenge] = useState<string | null | undefined>(undefined);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const secondStep = challenge !== undefined;

  const finish = async (result: SignInResult) => {
    if (result.two_factor_required) {
      setChallenge(result.challenge ?? null);
      return;
    }
    const user = await shell.renewSignIn(result);
    if (!user) {
      setError("Sign-in didn't finish. Please try again.");
      return;
    }
    setPassword("");
    setCode("");
    setChallenge(undefined);
    onSignedIn?.(user);
  };

  const submit = async () => {
    setBusy(true);
    setError(null);
    try {
      const result = await apiClient.quietly(() =>
        secondStep
          ? api.loginSecondStep(code.trim(), challenge)
          : api.login((knownEmail ?? email).trim(), password),
      );
      await finish(result);
    } catch (failure) {
      setError(signInFailureMessage(failure));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form
      className="stack inline-sign-in"
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      {secondStep ? (
        <Field
          label="Code from your authenticator app"
          autoComplete="one-time-code"
          autoFocus
          value={code}
          onChange={(event) => setCode(event.target.value)}
        />
      ) : (
        <>
          {!knownEmail && (
            <Field
              label="Email"
              type="email"
              autoComplete="username"
              value={email}
              onChange={(event) => setEmail(event.target.value)}
            />
          )}
          <Field
            label="Password"
            type="password"
            autoComplete="current-password"
            placeholder={knownEmail ? `Password for ${knownEmail}` : "Password"}
            value={password}
            onChange={(event) => setPassword(event.target.value)}
          />
        </>
      )}
      <FormMessage error={error} />
      <button
        type="submit"
        className="button primary"
        disabled={busy || (secondStep && !codeLongEnough(code))}
      >
        {busy ? "Signing in…" : "Sign in"}
      </button>
    </form>
  );
}
