// Every key the page keeps in the settings store, in one table so that no two features share a
// key by accident and a key is renamed in one place.
export const KEYS = {
  // The service this copy talks to.
  apiUrl: "mirel.apiUrl",
  // Desktop: window, privacy, shortcuts, appearance, first run.
  windowPrivacy: "mirel.windowPrivacy",
  closeAction: "mirel.closeAction",
  globalShortcuts: "mirel.globalShortcuts",
  globalShortcutsEnabled: "mirel.globalShortcutsEnabled",
  panelMode: "mirel.desktop.panelMode",
  alwaysOnTop: "mirel.desktop.alwaysOnTop",
  glass: "mirel.glass",
  theme: "mirel.theme",
  design: "mirel.design",
  onboarded: "mirel.desktop.onboarded",
  // Audio capture.
  micDeviceId: "mirel.micDeviceId",
  outputSource: "mirel.outputSource",
  lastLaunch: "mirel.lastLaunch",
  callConsentNote: "mirel.desktop.callConsentNote",
  // Session setup and the answer settings it shares with the live panel.
  workspaceId: "mirel.workspaceId",
  liveLanguage: "mirel.liveLanguage",
  answerLanguage: "mirel.answerLanguage",
  answerShape: "mirel.answerShape",
  responseTiming: "mirel.responseTiming",
  thinking: "mirel.thinking",
  experience: "mirel.experience",
  codingLanguage: "mirel.codingLanguage",
  // The answer card.
  codeWrap: "mirel.codeWrap",
  readAloudRate: "mirel.readAloud.rate",
  readAloudVoice: "mirel.readAloud.voice",
  adaptiveNext: "mirel.adaptiveNext",
  // The live panel and screenshots.
  hotkeys: "mirel.hotkeys",
  teleprompter: "mirel.teleprompter",
  sidePanel: "mirel.sidePanel",
  liveSettingsOpen: "mirel.liveSettingsOpen",
  scrollCapture: "mirel.scrollCapture",
} as const;
