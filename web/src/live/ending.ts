// Ending a session: the confirmation, the wait for the service, the fall-back over HTTP, and
// the notice shown when a session ended without the user asking.

import type { LiveState } from "./liveState";

export const END_CONFIRMATION = {
  title: "End this session?",
  body: "The transcript and report are saved to History.",
  confirm: "End session",
  danger: true,
} as const;

/** After the session reports its end, the view returns home after this long. */
export const HOME_AFTER_ENDED_MS = 800;
/** If the service has not ended the session by then, the page ends it over HTTP. */
export const END_FALLBACK_MS = 3000;

export interface EndingFlowDeps {
  /** Sends `session.end` on the socket. */
  sendEnd: () => void;
  /** POST /v1/sessions/{id}/end; its errors are ignored. */
  endSession: () => Promise<unknown>;
  goHome: () => void;
}

/** The ending after the user confirmed. Call `observe` with every new state. */
export class EndingFlow {
  private ending = false;
  private finished = false;
  private fallbackTimer: ReturnType<typeof setTimeout> | null = null;
  private homeTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly deps: EndingFlowDeps) {}

  isEnding(): boolean {
    return this.ending;
  }

  request(): void {
    if (this.ending) return;
    this.ending = true;
    this.deps.sendEnd();
    this.fallbackTimer = setTimeout(() => {
      this.fallbackTimer = null;
      void this.deps
        .endSession()
        .catch(() => undefined)
        .then(() => this.home());
    }, END_FALLBACK_MS);
  }

  observe(state: LiveState): void {
    if (!this.ending || state.state !== "ended" || this.homeTimer !== null || this.finished) return;
    if (this.fallbackTimer !== null) clearTimeout(this.fallbackTimer);
    this.fallbackTimer = null;
    this.homeTimer = setTimeout(() => this.home(), HOME_AFTER_ENDED_MS);
  }

  dispose(): void {
    this.finished = true;
    if (this.fallbackTimer !== null) clearTimeout(this.fallbackTimer);
    if (this.homeTimer !== null) clearTimeout(this.homeTimer);
  }

  private home(): void {
    if (this.finished) return;
    this.finished = true;
    this.deps.goHome();
  }
}

/** Audio capture stops once the view is ending or the session has ended. */
export function captureShouldStop(state: LiveState, ending: boolean): boolean {
  return ending || state.state === "ended";
}

export type EndedNotice =
  | {
      kind: "ended";
      title: string;
      body: string;
      actions: readonly ["view_review", "back_home"];
    }
  | { kind: "mock_over"; text: "This round is over."; actions: readonly ["back_home"] };

/** What to show when the session ended without the user asking; null while it runs or ends by request. */
export function endedNotice(
  state: LiveState,
  context: { ending: boolean; mock: boolean },
): EndedNotice | null {
  if (state.state !== "ended" || context.ending) return null;
  if (state.connectionInfo?.code === "session_ended") {
    return {
      kind: "ended",
      title: "This session was ended elsewhere",
      body: "It was ended from another window or device, so there's nothing to reconnect to. Its transcript and report are saved in History.",
      actions: ["view_review", "back_home"],
    };
  }
  if (context.mock)
    return { kind: "mock_over", text: "This round is over.", actions: ["back_home"] };
  return {
    kind: "ended",
    title: "This session has ended",
    body: "Its transcript and report are saved in History.",
    actions: ["view_review", "back_home"],
  };
}
