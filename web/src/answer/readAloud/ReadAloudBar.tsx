// Controls shown while an answer is read aloud.
import { READ_ALOUD_RATES } from "../labels";
import type { ReaderSnapshot } from "./reader";
import { voiceDisplayName } from "./voices";

interface ReadAloudBarProps {
  snapshot: ReaderSnapshot;
  rate: number;
  voices: readonly SpeechSynthesisVoice[];
  voice: SpeechSynthesisVoice | null;
  onPause: () => void;
  onResume: () => void;
  onStop: () => void;
  onRate: (rate: number) => void;
  onVoice: (voice: SpeechSynthesisVoice) => void;
}

export function ReadAloudBar(props: ReadAloudBarProps) {
  const paused = props.snapshot.status === "paused";
  return (
    <div className="read-aloud" role="group" aria-label="Reading aloud">
      <span className="read-aloud__status" role="status">
        {paused ? "Paused. Listening again" : "Playing on your speakers. Mirel isn’t listening"}
      </span>
      <div className="read-aloud__controls">
        <button
          type="button"
          className="answer-chip-button"
          onClick={paused ? props.onResume : props.onPause}
        >
          {paused ? "Resume" : "Pause"}
        </button>
        <button type="button" className="answer-chip-button" onClick={props.onStop}>
          Stop
        </button>
        <select
          className="read-aloud__select"
          aria-label="Speed"
          value={String(props.rate)}
          onChange={(event) => props.onRate(Number(event.target.value))}
        >
          {READ_ALOUD_RATES.map((rate) => (
            <option key={rate} value={String(rate)}>
              {rate}×
            </option>
          ))}
        </select>
        {props.voices.length > 1 && (
          <select
            className="read-aloud__select read-aloud__voice"
            aria-label="Voice"
            value={props.voice?.voiceURI ?? ""}
            onChange={(event) => {
              const chosen = props.voices.find((voice) => voice.voiceURI === event.target.value);
              if (chosen) props.onVoice(chosen);
            }}
          >
            {props.voices.map((voice) => (
              <option key={voice.voiceURI} value={voice.voiceURI}>
                {voiceDisplayName(voice)}
              </option>
            ))}
          </select>
        )}
      </div>
    </div>
  );
}
