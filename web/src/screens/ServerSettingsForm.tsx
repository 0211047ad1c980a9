// Choosing which Mirel server the app talks to. Saving reloads the page.
import { useState } from "react";
import {
  apiClient,
  isCustomServer,
  STANDARD_API_URL,
  switchServer,
  validateServerUrl,
} from "../api";
import { Field } from "../ui/Field";

interface ServerSettingsFormProps {
  onCancel?: () => void;
  autoFocus?: boolean;
}

export function ServerSettingsForm({ onCancel, autoFocus = false }: ServerSettingsFormProps) {
  const current = apiClient.baseUrl;
  const [value, setValue] = useState(current);
  const check = validateServerUrl(value);
  const custom = isCustomServer(current);
  const save = () => {
    if (!check.ok) return;
    void switchServer(check.value === STANDARD_API_URL ? null : check.value);
  };
  return (
    <form
      className="stack"
      aria-label="Server settings"
      onSubmit={(event) => {
        event.preventDefault();
        save();
      }}
    >
      <Field
        label="Server address"
        type="url"
        inputMode="url"
        spellCheck={false}
        autoFocus={autoFocus}
        value={value}
        onChange={(event) => setValue(event.target.value)}
        error={!check.ok && value.trim() !== "" ? check.reason : null}
      />
      <div className="row wrap">
        <button type="submit" className="button primary" disabled={!check.ok}>
          Save
        </button>
        <button
          type="button"
          className="button"
          onClick={() => {
            setValue(current);
            onCancel?.();
          }}
        >
          Cancel
        </button>
        {custom && (
          <button type="button" className="button link" onClick={() => void switchServer(null)}>
            Use the standard Mirel server
          </button>
        )}
      </div>
    </form>
  );
}
