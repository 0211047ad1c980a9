// The desktop session the host runs in. A Wayland session (even through XWayland) does not let
// applications read the screen, so the page says so instead of offering screenshots that fail.
import { invoke } from "./invoke";

export type DisplaySession = "x11" | "xwayland" | "wayland";

let asked: Promise<DisplaySession> | null = null;

/** Asked once; a host without the command (the browser stand-in, Windows) counts as X11-like. */
export function displaySession(): Promise<DisplaySession> {
  asked ??= invoke<{ session?: string }>("display_session").then(
    ({ session }) => (session === "wayland" || session === "xwayland" ? session : "x11"),
    () => "x11" as const,
  );
  return asked;
}

export function screenWithheld(session: DisplaySession): boolean {
  return session !== "x11";
}
