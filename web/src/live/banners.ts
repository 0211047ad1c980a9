// The banners above the live panel, in the order they are shown, as data for the view.

import type { LiveState } from "./liveState";

export type BannerAction =
  | { kind: "reconnect"; label: "Reconnect" }
  | { kind: "end_other_session"; label: "End it and use this one"; sessionId: string }
  | { kind: "dismiss_error" }
  | { kind: "sign_in" };

export interface Banner {
  id: "connection" | "mic" | "system" | "llm" | "stt" | "error" | "sign_in";
  tone: "error" | "warning";
  text: string;
  action?: BannerAction;
}

export interface BannerContext {
  /** The sign-in expired while the live screen was open. */
  signInExpired?: boolean;
}

export const SIGN_IN_EXPIRED_CLOSED =
  "Your sign-in has expired, so Mirel can't reconnect. Sign in again to carry on with this session.";
export const SIGN_IN_EXPIRED_OPEN =
  "Your sign-in has expired. The session carries on, but sign in again so Mirel can reconnect if the connection drops.";

export function liveBanners(state: LiveState, context: BannerContext = {}): Banner[] {
  const banners: Banner[] = [];
  const info = state.connectionInfo;
  if (state.connection === "closed" && state.state !== "ended" && state.connectionDetail) {
    banners.push({
      id: "connection",
      tone: "error",
      text: state.connectionDetail,
      action:
        info?.code === "live_session_active" && info.sessionId
          ? {
              kind: "end_other_session",
              label: "End it and use this one",
              sessionId: info.sessionId,
            }
          : { kind: "reconnect", label: "Reconnect" },
    });
  }
  if (state.mic.state === "error") {
    banners.push({ id: "mic", tone: "error", text: state.mic.detail || "Microphone unavailable." });
  }
  if (state.system.state === "error") {
    banners.push({
      id: "system",
      tone: "warning",
      text: state.system.detail || "System audio unavailable — only your mic is being heard.",
    });
  }
  const llm = state.providers.llm;
  if (llm && (llm.state === "down" || llm.state === "reconnecting")) {
    banners.push({
      id: "llm",
      tone: "warning",
      text: llm.detail || "AI is temporarily unavailable — retrying.",
    });
  }
  const stt = state.providers.stt;
  if (stt?.state === "down") {
    banners.push({ id: "stt", tone: "error", text: stt.detail || "Transcription is down." });
  } else if (stt?.state === "reconnecting") {
    banners.push({ id: "stt", tone: "warning", text: stt.detail || "Transcription reconnecting…" });
  }
  if (state.lastError) {
    banners.push({
      id: "error",
      tone: "error",
      text: state.lastError.message,
      action: { kind: "dismiss_error" },
    });
  }
  if (context.signInExpired) {
    banners.push({
      id: "sign_in",
      tone: "warning",
      text: state.connection === "closed" ? SIGN_IN_EXPIRED_CLOSED : SIGN_IN_EXPIRED_OPEN,
      action: { kind: "sign_in" },
    });
  }
  return banners;
}
