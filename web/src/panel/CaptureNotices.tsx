// Capture read-outs under the header: the "Audio & connection" section and the amber strip.
import {
  CONNECTION_LABEL,
  detailsExplanation,
  detailsTitle,
  HEALTH_TEXT,
  type SessionPhase,
} from "../capture/captureHealth";
import type { CaptureSnapshot } from "../capture/CaptureController";

export function AudioConnectionDetails(props: {
  phase: SessionPhase;
  health: CaptureSnapshot["health"];
  restarting: boolean;
  signInExpired: boolean;
  onRestart: () => void;
  onReconnect: () => void;
}) {
  const { phase, health, restarting, signInExpired, onRestart, onReconnect } = props;
  const server =
    CONNECTION_LABEL[phase.connection] +
    (signInExpired ? " · sign-in needed for new requests" : "");
  return (
    <details className="audio-details">
      <summary>{detailsTitle(phase)}</summary>
      <dl>
        <dt>Server connection</dt>
        <dd>{server}</dd>
        <dt>Microphone</dt>
        <dd>{HEALTH_TEXT[health.mic]}</dd>
        <dt>Meeting audio</dt>
        <dd>{HEALTH_TEXT[health.system]}</dd>
      </dl>
      <p className="muted small">{detailsExplanation(phase)}</p>
      {!phase.ended && (
        <div className="row wrap">
          <button type="button" className="button small" disabled={restarting} onClick={onRestart}>
            {restarting ? "Restarting audio…" : "Restart audio devices"}
          </button>
          {phase.connection === "closed" && (
            <button
              type="button"
              className="button small"
              disabled={signInExpired}
              onClick={onReconnect}
            >
              Reconnect to server
            </button>
          )}
        </div>
      )}
    </details>
  );
}

export function CaptureStrip(props: {
  lines: string[];
  restarting: boolean;
  retryDisabled: boolean;
  onRetry: () => void;
}) {
  const { lines, restarting, retryDisabled, onRetry } = props;
  if (lines.length === 0) return null;
  return (
    <div className="capture-strip" role="status">
      <ul>
        {lines.map((line) => (
          <li key={line}>{line}</li>
        ))}
      </ul>
      <button
        type="button"
        className="button small"
        disabled={restarting || retryDisabled}
        onClick={onRetry}
      >
        {restarting ? "Restarting audio…" : "Retry audio"}
      </button>
    </div>
  );
}
