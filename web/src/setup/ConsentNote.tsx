// The one-time reminder that people on a call should agree to being transcribed.
import { useEffect, useState } from "react";
import { KEYS, settings, type SettingsStore } from "../bridge";

export function useConsentNote(store: SettingsStore = settings) {
  // Shown on the first visit that shows the toggle; marked seen at once.
  const [shown, setShown] = useState(() => store.getItem(KEYS.callConsentNote) === null);
  useEffect(() => {
    if (store.getItem(KEYS.callConsentNote) === null) {
      store.setItem(KEYS.callConsentNote, "seen");
    }
  }, [store]);
  return {
    shown,
    dismiss: () => {
      store.setItem(KEYS.callConsentNote, "dismissed");
      setShown(false);
    },
  };
}

export function ConsentNote({ onDismiss }: { onDismiss: () => void }) {
  return (
    <div className="notice consent-note" role="note">
      <p>Make sure the people on the call are okay with Mirel transcribing it.</p>
      <button type="button" className="button link" onClick={onDismiss}>
        Don't show again
      </button>
    </div>
  );
}
