// What closing the window does: by the stored close action, and always asking while a live
// session runs.
import type { CloseAction } from "./preferences";

export type CloseStep = "hide" | "quit" | "ask";

export function closeStep(action: CloseAction, liveSession: boolean): CloseStep {
  if (liveSession) return "ask";
  if (action === "tray") return "hide";
  if (action === "quit") return "quit";
  return "ask";
}

/** The host's "Quit Mirel" while a capture runs: quit at once unless a session would end. */
export function confirmQuitStep(liveSession: boolean): "quit" | "ask" {
  return liveSession ? "ask" : "quit";
}

/** The shell's event for the window's own close button (title bar, Alt+F4, the taskbar). */
export const HOST_CLOSE_REQUESTED_EVENT = "close-requested";
