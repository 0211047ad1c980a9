// The screens of the main page. Exactly one is shown at a time.
import type { SessionRecord } from "../api";

export type Screen =
  | { name: "boot" }
  | { name: "login" }
  | { name: "home" }
  | { name: "setup"; sessionType?: string; jobId?: string }
  | { name: "documents" }
  | { name: "history"; sessionId?: string }
  | { name: "settings" }
  | { name: "live"; session: SessionRecord; launch: unknown };

export type ScreenName = Screen["name"];

/** Screens reached from the header navigation, in their order there. */
export const NAV_SCREENS = [
  { name: "home", label: "Home" },
  { name: "documents", label: "Documents" },
  { name: "history", label: "History" },
  { name: "settings", label: "Settings" },
] as const satisfies ReadonlyArray<{ name: ScreenName; label: string }>;
