// Window features the live view offers: its size mode, staying on top, the see-through look, and
// the actions that global shortcuts send to the page.
import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { useEffect, useState, type ReactNode } from "react";
import { openInBrowser, reportProblemUrl } from "../api";
import { KEYS, settings } from "../bridge";
import { stepGlass } from "./appearance";
import { applyPanelMode } from "./panelMode";
import { GLASS_CHANGED_EVENT, desktopPrefs, parsePanelMode } from "./preferences";
import { appWindow } from "./services";
import { displayAccelerator, readShortcuts } from "./shortcuts";

export type PanelMode = "compact" | "expanded";

function applyMode(mode: PanelMode): void {
  void applyPanelMode(appWindow, mode).catch(() => undefined);
}

/**
 * The live view's stored size mode; setting it stores and applies it to the window. Mounting it
 * (the live view opening) applies the stored mode and the stored always-on-top choice.
 */
export function usePanelMode(): { mode: PanelMode; setMode: (mode: PanelMode) => void } {
  const [mode, setModeState] = useState<PanelMode>(() =>
    parsePanelMode(settings.getItem(KEYS.panelMode)),
  );
  useEffect(() => {
    applyMode(parsePanelMode(settings.getItem(KEYS.panelMode)));
    void appWindow.setAlwaysOnTop(desktopPrefs.alwaysOnTop()).catch(() => undefined);
  }, []);
  const setMode = (next: PanelMode) => {
    settings.setItem(KEYS.panelMode, next);
    setModeState(next);
    applyMode(next);
  };
  return { mode, setMode };
}

function useGlassOpacity(): number {
  const [opacity, setOpacity] = useState(() => desktopPrefs.glass().opacity);
  useEffect(() => {
    const refresh = () => setOpacity(desktopPrefs.glass().opacity);
    window.addEventListener(GLASS_CHANGED_EVENT, refresh);
    return () => window.removeEventListener(GLASS_CHANGED_EVENT, refresh);
  }, []);
  return opacity;
}

/** The live view's "Window options" menu (always on top, more/less see-through). */
export interface WindowOptionsMenuProps {
  /** Compact live view only: switch to expanded and open the phone companion. */
  followOnPhone?: { onSelect: () => void; disabled: boolean };
}

export function WindowOptionsMenu({ followOnPhone }: WindowOptionsMenuProps = {}): ReactNode {
  const [onTop, setOnTop] = useState(() => desktopPrefs.alwaysOnTop());
  const opacity = useGlassOpacity();
  const shortcuts = readShortcuts(settings.getItem(KEYS.globalShortcuts));
  const toggleOnTop = () => {
    const next = !onTop;
    desktopPrefs.setAlwaysOnTop(next);
    setOnTop(next);
    void appWindow.setAlwaysOnTop(next).catch(() => undefined);
  };
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger
        className="icon-button window-options-trigger"
        aria-label="Window options"
      >
        <span aria-hidden="true">⧉</span>
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content className="menu" align="end" sideOffset={6}>
          <DropdownMenu.Item className="menu-item" onSelect={toggleOnTop}>
            {onTop ? "Always on top: on" : "Always on top: off"}
          </DropdownMenu.Item>
          <DropdownMenu.Separator className="menu-separator" />
          <DropdownMenu.Item
            className="menu-item menu-item-hinted"
            disabled={opacity <= 0.3}
            onSelect={(event) => {
              event.preventDefault();
              stepGlass(-0.1, appWindow);
            }}
          >
            More see-through
            <span className="menu-hint">{displayAccelerator(shortcuts.moreTransparent)}</span>
          </DropdownMenu.Item>
          <DropdownMenu.Item
            className="menu-item menu-item-hinted"
            disabled={opacity >= 1}
            onSelect={(event) => {
              event.preventDefault();
              stepGlass(0.1, appWindow);
            }}
          >
            Less see-through
            <span className="menu-hint">{displayAccelerator(shortcuts.lessTransparent)}</span>
          </DropdownMenu.Item>
          <DropdownMenu.Separator className="menu-separator" />
          {followOnPhone && (
            <DropdownMenu.Item
              className="menu-item"
              disabled={followOnPhone.disabled}
              onSelect={followOnPhone.onSelect}
            >
              Follow on your phone
            </DropdownMenu.Item>
          )}
          <DropdownMenu.Item
            className="menu-item"
            onSelect={() => void openInBrowser(reportProblemUrl()).catch(() => undefined)}
          >
            Report a problem
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

export { SHORTCUT_EVENT } from "./shortcutEvent";
export type { ShortcutAction } from "./shortcutEvent";
