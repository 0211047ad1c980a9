// The host's window-privacy, quit and tray surface: commands and the events sent to `main`.
import { invoke } from "./invoke";

/** What the system holds for one window; `unsupported` where there is no capture exclusion (X11). */
export type CaptureMode = "off" | "excluded" | "blanked" | "unsupported";

export interface WindowPrivacyEntry {
  label: string;
  requested: boolean;
  mode: CaptureMode | null;
  error: string | null;
}

export interface PrivacyStatus {
  platform: string;
  temporaryCapture: boolean;
  windows: WindowPrivacyEntry[];
}

/** The tray item ids the page receives with `mirel:tray`. */
export type TrayChoice = "new-session" | "history" | "settings" | "web";

export const TRAY_EVENT = "mirel:tray";
export const CONFIRM_QUIT_EVENT = "mirel:confirm-quit";

/** Stores and applies the privacy choice; rejects with every window's failure joined by "; ". */
export function setWindowPrivacy(
  shield: boolean,
  hideFromTaskbar: boolean,
): Promise<PrivacyStatus> {
  return invoke<PrivacyStatus>("set_window_privacy", { shield, hideFromTaskbar });
}

export function windowPrivacyStatus(): Promise<PrivacyStatus> {
  return invoke<PrivacyStatus>("window_privacy_status");
}

/** Ends Mirel at once (after the page's own confirmation). */
export function quitApp(): Promise<void> {
  return invoke<void>("quit_app");
}
