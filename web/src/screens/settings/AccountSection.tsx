// Settings → Account: who is signed in, transcript storage and signing out.
import * as Switch from "@radix-ui/react-switch";
import { useId, useState } from "react";
import { api } from "../../api";
import { errorText } from "../../ui/errorText";
import type { User } from "../../api";
import { useShell } from "../../shell";
import { confirmAction } from "../../ui/confirm";
import { FormMessage } from "../../ui/FormMessage";

export function AccountSection({ user }: { user: User }) {
  const { shell } = useShell();
  const switchId = useId();
  const [savingPrivacy, setSavingPrivacy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const setStoreTranscripts = async (store: boolean) => {
    setSavingPrivacy(true);
    setError(null);
    try {
      shell.setUser(await api.updatePrivacy({ store_transcripts: store }));
    } catch (failure) {
      setError(errorText(failure, "Couldn't save that change."));
    } finally {
      setSavingPrivacy(false);
    }
  };

  const signOutEverywhere = async () => {
    const confirmed = await confirmAction({
      title: "Sign out everywhere?",
      body: "Every device signed in to this account — this app, browsers, other computers — is signed out.",
      confirmLabel: "Sign out everywhere",
      danger: true,
    });
    if (!confirmed) return;
    setError(await shell.signOutEverywhere());
  };

  return (
    <section className="card stack" aria-labelledby="account-heading">
      <h2 id="account-heading">Account</h2>
      <div>
        {user.name && <p className="strong">{user.name}</p>}
        <p className="muted">{user.email}</p>
      </div>
      <div className="setting-row">
        <div>
          <label htmlFor={switchId} className="strong">
            Store transcripts
          </label>
          <p className="muted small">
            Keep each session's transcript so you can review it in History.
          </p>
        </div>
        <Switch.Root
          id={switchId}
          className="switch"
          checked={user.store_transcripts}
          disabled={savingPrivacy}
          onCheckedChange={(checked) => void setStoreTranscripts(checked)}
        >
          <Switch.Thumb className="switch-thumb" />
        </Switch.Root>
      </div>
      <FormMessage error={error} />
      <div className="row wrap">
        <button type="button" className="button" onClick={() => void shell.signOut()}>
          Sign out
        </button>
        <button
          type="button"
          className="button danger-outline"
          onClick={() => void signOutEverywhere()}
        >
          Sign out everywhere
        </button>
      </div>
    </section>
  );
}
