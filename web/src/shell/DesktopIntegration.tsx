// Wires the page to the desktop: close requests and the close dialog, tray entries, the host's
// quit confirmation, global shortcuts and the update schedule. Mounted once, inside the shell.
import { useCallback, useEffect, useRef, useState } from "react";
import { openInBrowser, webUrl } from "../api";
import { KEYS, invoke, listen } from "../bridge";
import { CONFIRM_QUIT_EVENT, TRAY_EVENT, quitApp } from "../bridge/desktopShell";
import { useShell } from "./shell";
import { stepGlass } from "../desktop/appearance";
import { applyPanelMode } from "../desktop/panelMode";
import { ChoiceDialogHost } from "../desktop/ChoiceDialogHost";
import { CloseDialog } from "../desktop/CloseDialog";
import { HOST_CLOSE_REQUESTED_EVENT, closeStep, confirmQuitStep } from "../desktop/closeFlow";
import {
  REQUEST_CLOSE_EVENT,
  SHORTCUTS_CHANGED_EVENT,
  desktopPrefs,
  parseShortcutsEnabled,
} from "../desktop/preferences";
import { appWindow, shortcutRegistry, updateStore } from "../desktop/services";
import { readShortcuts } from "../desktop/shortcuts";
import { trayStep } from "./trayChoice";
import { SHORTCUT_EVENT, type ShortcutAction } from "../desktop/shortcutEvent";
import { toggleWindow } from "../desktop/windowControl";
import { settings } from "../bridge";

function applyShortcuts(): Promise<void> {
  return shortcutRegistry.apply(
    readShortcuts(settings.getItem(KEYS.globalShortcuts)),
    parseShortcutsEnabled(settings.getItem(KEYS.globalShortcutsEnabled)),
  );
}

export function DesktopIntegration() {
  const { screen, shell } = useShell();
  const [dialog, setDialog] = useState<{ liveSession: boolean } | null>(null);
  const live = screen.name === "live";
  // Handlers read the shell's screen when they run, not when they were made.
  const liveNow = useCallback(() => shell.getState().screen.name === "live", [shell]);

  const wasLive = useRef(live);
  useEffect(() => {
    updateStore.setLiveActive(live);
    // The live view sizes the window by its own mode; leaving it, the other screens get the
    // large size back. At start the size the window-state store restored stands.
    if (wasLive.current && !live) void applyPanelMode(appWindow, "expanded").catch(() => undefined);
    wasLive.current = live;
  }, [live]);

  useEffect(() => {
    const requestClose = () => {
      const step = closeStep(desktopPrefs.closeAction(), liveNow());
      if (step === "hide") void appWindow.hide().catch(() => undefined);
      else if (step === "quit") void quitApp().catch(() => undefined);
      else setDialog({ liveSession: liveNow() });
    };
    window.addEventListener(REQUEST_CLOSE_EVENT, requestClose);
    const unlisten: Array<() => void> = [];
    void listen(HOST_CLOSE_REQUESTED_EVENT, () => {
      // Tell the host the page took over, or it ends Mirel by itself.
      void invoke("window|prevent_close").catch(() => undefined);
      requestClose();
    }).then((off) => unlisten.push(off));
    void listen(CONFIRM_QUIT_EVENT, () => {
      if (confirmQuitStep(liveNow()) === "quit") void quitApp().catch(() => undefined);
      else setDialog({ liveSession: true });
    }).then((off) => unlisten.push(off));
    return () => {
      window.removeEventListener(REQUEST_CLOSE_EVENT, requestClose);
      unlisten.forEach((off) => off());
    };
  }, [liveNow]);

  const screenName = screen.name;
  useEffect(() => {
    let off: (() => void) | undefined;
    let gone = false;
    void listen<unknown>(TRAY_EVENT, ({ payload }) => {
      const step = trayStep(payload, screenName);
      if (step.kind === "open-web") void openInBrowser(webUrl("/", "tray"));
      else if (step.kind === "navigate") shell.navigate({ name: step.screen });
    }).then((unlisten) => (gone ? unlisten() : (off = unlisten)));
    return () => {
      gone = true;
      off?.();
    };
  }, [screenName, shell]);

  useEffect(() => {
    void applyShortcuts();
    const onChanged = () => void applyShortcuts();
    const onShortcut = (event: Event) => {
      const action = (event as CustomEvent<ShortcutAction>).detail;
      if (action === "toggleWindow") void toggleWindow(appWindow).catch(() => undefined);
      else if (action === "moreTransparent") stepGlass(-0.1, appWindow);
      else if (action === "lessTransparent") stepGlass(0.1, appWindow);
    };
    window.addEventListener(SHORTCUTS_CHANGED_EVENT, onChanged);
    window.addEventListener(SHORTCUT_EVENT, onShortcut);
    return () => {
      window.removeEventListener(SHORTCUTS_CHANGED_EVENT, onChanged);
      window.removeEventListener(SHORTCUT_EVENT, onShortcut);
      void shortcutRegistry.teardown();
    };
  }, []);

  useEffect(() => updateStore.start(), []);

  const close = (remember: boolean, action: "tray" | "quit") => {
    if (remember) desktopPrefs.setCloseAction(action);
    setDialog(null);
    if (action === "tray") void appWindow.hide().catch(() => undefined);
    else void quitApp().catch(() => undefined);
  };

  return (
    <>
      {dialog && (
        <CloseDialog
          liveSession={dialog.liveSession}
          onHide={(remember) => close(remember, "tray")}
          onQuit={(remember) => close(remember, "quit")}
          onCancel={() => setDialog(null)}
        />
      )}
      <ChoiceDialogHost />
    </>
  );
}
