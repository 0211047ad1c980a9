// "Who should Mirel hear?": the microphone and, for types that hear the other party, its
// source. Nothing is captured here until Start (or the audio test).
import * as Switch from "@radix-ui/react-switch";
import { useId, type ReactNode } from "react";
import { usesOtherParty } from "../capture/launch";
import type { AudioCatalog } from "./useAudioCatalog";
import type { AudioChoice } from "./useAudioChoice";
import { ConsentNote, useConsentNote } from "./ConsentNote";
import { ListenToPicker } from "./ListenToPicker";
import { MicPicker } from "./MicPicker";
import type { SessionType } from "./sessionTypes";

const MIC_ONLY_TEXT: Partial<Record<SessionType, string>> = {
  phone: "Phone or room mode uses your microphone only: it hears both sides.",
  mock: "Mock interviews use your microphone only: the interviewer is Mirel itself.",
};
const NO_SYSTEM_AUDIO_TEXT =
  "System audio on macOS isn't built yet, so Mirel listens through your microphone.";

export function AudioStep(props: {
  sessionType: SessionType;
  systemAudioSupported: boolean;
  catalog: AudioCatalog;
  choice: AudioChoice;
  children?: ReactNode;
}) {
  const { sessionType, systemAudioSupported, catalog, choice, children } = props;
  const micOnly =
    MIC_ONLY_TEXT[sessionType] ?? (systemAudioSupported ? null : NO_SYSTEM_AUDIO_TEXT);
  return (
    <section className="setup-step" id="setup-step-listen" aria-labelledby="step-audio">
      <h2 id="step-audio">Who should Mirel hear?</h2>
      <p className="muted small">Nothing is captured until you press Start (or test your audio).</p>
      <MicPicker
        mics={catalog.mics}
        loaded={catalog.micsLoaded}
        listError={catalog.micListError}
        value={choice.micDeviceId}
        onChange={choice.setMicDeviceId}
      />
      {micOnly ? (
        <p className="muted small">{micOnly}</p>
      ) : (
        <OtherParty catalog={catalog} choice={choice} />
      )}
      {children}
    </section>
  );
}

function OtherParty({ catalog, choice }: { catalog: AudioCatalog; choice: AudioChoice }) {
  const id = useId();
  const consent = useConsentNote();
  return (
    <>
      <div className="setting-row other-party-toggle">
        <label htmlFor={id}>
          <span className="choice-title">Hear the interviewer</span>
          <span className="choice-detail">
            Kept apart from your microphone, so Mirel knows who's speaking.
          </span>
        </label>
        <Switch.Root
          id={id}
          className="switch"
          checked={choice.hearOtherParty}
          onCheckedChange={choice.setHearOtherParty}
        >
          <Switch.Thumb className="switch-thumb" />
        </Switch.Root>
      </div>
      {consent.shown && <ConsentNote onDismiss={consent.dismiss} />}
      {choice.hearOtherParty && (
        <ListenToPicker
          apps={catalog.apps}
          outputs={catalog.outputs}
          levels={catalog.levels}
          icons={catalog.icons}
          source={choice.source}
          onChoose={choice.choose}
          onRefresh={() => void catalog.refresh()}
        />
      )}
    </>
  );
}

export function hearsOtherParty(
  sessionType: SessionType,
  systemAudioSupported: boolean,
  toggle: boolean,
): boolean {
  return usesOtherParty(sessionType) && systemAudioSupported && toggle;
}
