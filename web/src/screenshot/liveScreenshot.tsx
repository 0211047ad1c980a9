// The live view's side of a screenshot: starting a selector request, following its events and
// uploading the picture. The panel renders the button, hotkey and notice from this hook.
import type { ReactNode } from "react";

export interface LiveScreenshotSession {
  sessionId: string;
  /** Signed in, session not ended and the socket open. */
  canSend: boolean;
}

export interface LiveScreenshot {
  /** Starts a request; does nothing when one cannot start now. */
  start(): void;
  /** Why the "Screenshot" button is disabled, or null when it can start. */
  disabledReason: string | null;
  /** The request's status and error lines with their dismiss buttons, or null. */
  notice: ReactNode;
}

const NOT_READY = "Connect and sign in before sending a screenshot.";

export function useLiveScreenshot(session: LiveScreenshotSession): LiveScreenshot {
  return {
    start: () => undefined,
    disabledReason: session.canSend ? null : NOT_READY,
    notice: null,
  };
}

/** The collapsible architecture critique of the live view (every session type but mock). */
export function ArchitectureCritique(_props: { sessionId: string }): ReactNode {
  return null;
}
