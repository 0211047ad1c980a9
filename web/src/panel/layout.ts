// The panel's layout choices: wide or narrow window, the side panel's open state (stored on a wide
// window, in memory on a narrow one) and whether the answer settings are shown.
import { KEYS } from "../bridge";
import { useCallback, useState, useSyncExternalStore } from "react";
import type { SettingsStore } from "../bridge";
import type { PanelMode } from "../desktop/windowOptions";

export const WIDE_MIN_PX = 768;
export const SETTINGS_FIRST_USE_MIN_PX = 640;

function subscribeResize(listener: () => void): () => void {
  window.addEventListener("resize", listener);
  return () => window.removeEventListener("resize", listener);
}

/** Re-renders only when the window crosses the wide/narrow line, not on every resize step. */
export function useIsWide(): boolean {
  return useSyncExternalStore(subscribeResize, () => window.innerWidth >= WIDE_MIN_PX);
}

export type SideTab = "transcript" | "chat" | "reading";

export interface SidePanelState {
  /** Whether the side panel shows (expanded and open). */
  shown: boolean;
  open: boolean;
  tab: SideTab;
  setOpen: (open: boolean) => void;
  setTab: (tab: SideTab) => void;
}

/** `wide` and `mode` decide where the open state lives and whether the panel shows at all. */
export function useSidePanel(store: SettingsStore, wide: boolean, mode: PanelMode): SidePanelState {
  const [storedOpen, setStoredOpen] = useState(() => store.getItem(KEYS.sidePanel) !== "closed");
  // A narrow window keeps the choice in memory and starts closed each time it becomes narrow.
  const [narrowOpen, setNarrowOpen] = useState(false);
  const [tab, setTab] = useState<SideTab>("transcript");
  const [wasWide, setWasWide] = useState(wide);
  if (wasWide !== wide) {
    setWasWide(wide);
    if (!wide) setNarrowOpen(false);
  }
  const open = wide ? storedOpen : narrowOpen;
  const setOpen = useCallback(
    (next: boolean) => {
      if (wide) {
        store.setItem(KEYS.sidePanel, next ? "open" : "closed");
        setStoredOpen(next);
      } else {
        setNarrowOpen(next);
      }
    },
    [store, wide],
  );
  return { shown: mode === "expanded" && open, open, tab, setOpen, setTab };
}

/** The answer settings' shown state: stored, or at first use open on a window 640 px or wider. */
export function useLiveSettingsOpen(store: SettingsStore): [boolean, (open: boolean) => void] {
  const [open, setOpenState] = useState(() => {
    const stored = store.getItem(KEYS.liveSettingsOpen);
    if (stored === "open" || stored === "closed") return stored === "open";
    const first = window.innerWidth >= SETTINGS_FIRST_USE_MIN_PX;
    store.setItem(KEYS.liveSettingsOpen, first ? "open" : "closed");
    return first;
  });
  const setOpen = useCallback(
    (next: boolean) => {
      store.setItem(KEYS.liveSettingsOpen, next ? "open" : "closed");
      setOpenState(next);
    },
    [store],
  );
  return [open, setOpen];
}
