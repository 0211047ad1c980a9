// What the live view says about capture as a whole: the header pill, the "Audio & connection"
// section, and the amber strip's lines.
import type { ConnectionStatus } from "../live/liveSocketClient";
import type { CaptureSnapshot, ChannelHealth } from "./CaptureController";

export type OverallHealth = "active" | "recovering" | "muted" | "offline";

export function overallHealth(
  connection: ConnectionStatus,
  health: CaptureSnapshot["health"],
): OverallHealth {
  if (connection !== "open") return "offline";
  const all = [health.mic, health.system];
  if (all.includes("recovering")) return "recovering";
  if (all.includes("active")) return "active";
  return "muted";
}

export const PILL_TEXT: Record<OverallHealth, string> = {
  active: "Capture active",
  recovering: "Recovering device…",
  muted: "Capture muted",
  offline: "Not connected",
};

export const pillTitle = (health: OverallHealth) => `Audio: ${health}. Screen: on demand.`;

export const CONNECTION_LABEL: Record<ConnectionStatus, string> = {
  open: "Connected",
  connecting: "Connecting",
  reconnecting: "Reconnecting",
  closed: "Offline",
};

export const HEALTH_TEXT: Record<ChannelHealth, string> = {
  active: "Capture available",
  recovering: "Device recovering",
  muted: "Capture unavailable",
  not_selected: "Not selected for this session",
};

export interface SessionPhase {
  connection: ConnectionStatus;
  ended: boolean;
  paused: boolean;
}

export function detailsTitle({ connection, ended, paused }: SessionPhase): string {
  const label = CONNECTION_LABEL[connection];
  const tail = ended ? "Session ended" : paused ? `Paused · ${label.toLowerCase()}` : label;
  return `Audio & connection · ${tail}`;
}

export function detailsExplanation({ connection, ended, paused }: SessionPhase): string {
  if (ended) return "The session has ended. Review its transcript in History.";
  if (paused) {
    return "Paused: captured audio is not forwarded. Restarting devices does not resume the session.";
  }
  if (connection === "open") {
    return "Device availability does not confirm speech recognition. Check transcript activity to confirm the right source is heard.";
  }
  return "Audio is not reaching the live server while disconnected. Reconnecting does not recover speech missed during the interruption.";
}

/** The amber strip: the general message, then per channel its message or else its advice,
 * without repeats; nothing once the session has ended. */
export function stripLines(
  messages: CaptureSnapshot["messages"],
  advice: { mic: string | null; system: string | null },
  ended: boolean,
): string[] {
  if (ended) return [];
  const lines = [messages.general, messages.mic ?? advice.mic, messages.system ?? advice.system];
  return [...new Set(lines.filter((line): line is string => Boolean(line)))];
}
