import { useState } from "react";
import { Field } from "../../ui/Field";

export const CODE_MIN_LENGTH = 6;

export function codeLongEnough(code: string): boolean {
  return code.replace(/\s/g, "").length >= CODE_MIN_LENGTH;
}

interface SecondFactorFormProps {
  busy: boolean;
  onSubmit: (code: string) => void;
  onStartOver?: () => void;
}

export function SecondFactorForm({ busy, onSubmit, onStartOver }: SecondFactorFormProps) {
  const [code, setCode] = useState("");
  return (
    <form
      className="stack"
      onSubmit={(event) => {
        event.preventDefault();
        if (codeLongEnough(code)) onSubmit(code.trim());
      }}
    >
      <Field
        label="Code from your authenticator app"
        autoComplete="one-time-code"
        inputMode="text"
        autoFocus
        value={code}
        onChange={(event) => setCode(event.target.value)}
        hint="Lost your phone? Use one of your recovery codes."
      />
      <button
        type="submit"
        className="button primary wide"
        disabled={busy || !codeLongEnough(code)}
      >
        {busy ? "Signing in…" : "Verify and sign in"}
      </button>
      {onStartOver && (
        <button type="button" className="button link" onClick={onStartOver}>
          Start over
        </button>
      )}
    </form>
  );
}
