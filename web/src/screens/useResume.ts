// Taking up a running session again from Home or History: the update gate, then the capture
// configuration from the remembered choices, then the live view.
import { useState } from "react";
import { type SessionRecord } from "../api";
import { errorText } from "../ui/errorText";
import { invoke, settings } from "../bridge";
import type { AudioApp } from "../capture/types";
import { hostCapturesSystemAudio } from "../setup/platform";
import { resumeLaunch } from "../setup/resumeSession";
import { passUpdateGate } from "../setup/updateGate";
import { useShell } from "../shell";

export function useResume() {
  const { shell } = useShell();
  const [resuming, setResuming] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const resume = async (session: SessionRecord) => {
    if (resuming) return;
    setResuming(session.id);
    setError(null);
    try {
      const launch = await resumeLaunch(session, {
        passUpdateGate,
        capturesOtherParty: hostCapturesSystemAudio(),
        listApps: () => invoke<AudioApp[]>("list_audio_apps"),
        store: settings,
      });
      if (launch) shell.navigate({ name: "live", session, launch });
    } catch (failure) {
      setError(errorText(failure, "Couldn’t resume the session."));
    } finally {
      setResuming(null);
    }
  };

  return { resuming, error, resume: (session: SessionRecord) => void resume(session) };
}
