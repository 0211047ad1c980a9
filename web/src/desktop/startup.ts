// What the page applies once at start, before its first render.
import { startAppearance } from "./appearance";
import { desktopPrefs } from "./preferences";
import { privacyStore } from "./privacyStore";
import { appWindow } from "./services";

export function startDesktop(): void {
  startAppearance(appWindow);
  void privacyStore.apply();
  // The host's default keeps the panel on top; only a stored "off" changes it.
  if (!desktopPrefs.alwaysOnTop()) void appWindow.setAlwaysOnTop(false).catch(() => undefined);
}
