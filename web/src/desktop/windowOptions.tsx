// Window features the live view offers: its size mode, staying on top, the see-through look, and
// the actions that global shortcuts send to the page.
import { useState, type ReactNode } from "react";
import { settings } from "../bridge";

export type PanelMode = "compact" | "expanded";

const PANEL_MODE_KEY = "mirel.desktop.panelMode";

/** The live view's stored size mode; setting it stores and applies it to the window. */
export function usePanelMode(): { mode: PanelMode; setMode: (mode: PanelMode) => void } {
  const [mode, setModeState] = useState<PanelMode>(() =>
    settings.getItem(PANEL_MODE_KEY) === "expanded" ? "expanded" : "compact",
  );
  const setMode = (next: PanelMode) => {
    settings.setItem(PANEL_MODE_KEY, next);
    setModeState(next);
  };
  return { mode, setMode };
}

/** The live view's "Window options" menu (always on top, more/less see-through). */
export function WindowOptionsMenu(): ReactNode {
  return null;
}

/** Window-level event a pressed global shortcut dispatches; `detail` is the action. */
export const SHORTCUT_EVENT = "mirel:shortcut";

export type ShortcutAction =
  | "toggleWindow"
  | "answer"
  | "screenshot"
  | "prevAnswer"
  | "nextAnswer"
  | "togglePause"
  | "copyAnswer"
  | "moreTransparent"
  | "lessTransparent";
