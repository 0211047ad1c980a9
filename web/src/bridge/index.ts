export { hostPlatform, invoke, isDesktopHost } from "./invoke";
export { HOST_ERROR_KINDS, HostError, hostErrorKind } from "./hostError";
export { Channel } from "./channel";
export { listen, emit, emitTo } from "./events";
export type { MirelEvent, UnlistenFn } from "./events";
export { KEYS } from "./settingsKeys";
export { currentWindow, currentWindowLabel, windowByLabel } from "./window";
export type { WindowHandle } from "./window";
export { settings, LocalSettingsStore } from "./settingsStore";
export type { SettingsStore } from "./settingsStore";
export { browserHost, BrowserHost } from "./browserHost";
export {
  CONFIRM_QUIT_EVENT,
  TRAY_EVENT,
  quitApp,
  setWindowPrivacy,
  windowPrivacyStatus,
} from "./desktopShell";
export type { CaptureMode, PrivacyStatus, TrayChoice, WindowPrivacyEntry } from "./desktopShell";
export { displaySession, screenWithheld } from "./displaySession";
export type { DisplaySession } from "./displaySession";
