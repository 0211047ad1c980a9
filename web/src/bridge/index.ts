export { invoke, isDesktopHost } from "./invoke";
export { Channel } from "./channel";
export { listen, emit, emitTo } from "./events";
export type { MirelEvent, UnlistenFn } from "./events";
export { currentWindow, currentWindowLabel, windowByLabel } from "./window";
export type { WindowHandle } from "./window";
export { settings, LocalSettingsStore } from "./settingsStore";
export type { SettingsStore } from "./settingsStore";
export { browserHost, BrowserHost } from "./browserHost";
