// The header's status chip: the connection first, then the speech provider, then the session.
import type { LiveState } from "../live";

export type ChipTone = "idle" | "live" | "busy" | "warning" | "error" | "done";

export interface StatusChip {
  text: string;
  tone: ChipTone;
  pulsing?: boolean;
}

const BY_STATE: Record<LiveState["state"], StatusChip> = {
  idle: { text: "Ready", tone: "idle" },
  listening: { text: "Listening", tone: "live" },
  speech_detected: { text: "Hearing speech", tone: "live" },
  question_detected: { text: "Question detected", tone: "busy" },
  generating: { text: "Thinking…", tone: "busy" },
  streaming: { text: "Answering", tone: "busy" },
  answer_complete: { text: "Listening", tone: "live" },
  follow_up_detected: { text: "Follow-up detected", tone: "busy" },
  stt_reconnecting: { text: "Reconnecting audio…", tone: "warning" },
  ai_reconnecting: { text: "Reconnecting AI…", tone: "warning" },
  error: { text: "Error", tone: "error" },
  paused: { text: "Paused", tone: "idle" },
  ended: { text: "Ended", tone: "done" },
};

export function statusChip(state: LiveState): StatusChip {
  const ended = state.state === "ended";
  const running = !ended && state.state !== "paused";
  const stt = state.providers.stt?.state;
  if (state.connection === "connecting")
    return { text: "Connecting…", tone: "idle", pulsing: true };
  if (state.connection === "reconnecting") {
    return { text: "Reconnecting…", tone: "warning", pulsing: true };
  }
  if (state.connection === "closed" && !ended) return { text: "Disconnected", tone: "error" };
  if (stt === "connecting" && running) return { text: "Connecting audio…", tone: "idle" };
  if (stt === "disabled" && running) return { text: "Text practice", tone: "idle" };
  if (stt === "down" && !ended) return { text: "Transcription unavailable", tone: "error" };
  // The socket boundary maps unknown states already; this keeps the header drawable regardless.
  return BY_STATE[state.state] ?? BY_STATE.idle;
}

/** Minutes and two-digit seconds, or from an hour on, hours:mm:ss. */
export function elapsedText(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = String(total % 60).padStart(2, "0");
  return hours > 0
    ? `${hours}:${String(minutes).padStart(2, "0")}:${seconds}`
    : `${minutes}:${seconds}`;
}
