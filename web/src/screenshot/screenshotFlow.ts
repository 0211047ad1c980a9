// The live view's screenshot request: open a selector for this session, follow what it reports,
// upload the picture once. Free of React so that its life cycle can be tested as a table.
import { isApiError } from "../api";
import {
  REGION_CAPTURED,
  REGION_CAPTURE_FAILED,
  REGION_SELECTOR_CLOSED,
  failureText,
  requestOf,
  sameRequest,
  type SelectorRequest,
} from "./types";

export type ScreenshotStatus = "selecting" | "cancelled" | "sending" | "accepted";

export const STATUS_TEXT: Record<ScreenshotStatus, string> = {
  selecting: "Select an area in the screenshot window, then choose Analyze or Cancel.",
  cancelled: "Screenshot selection cancelled. Nothing was queued for upload.",
  sending: "Sending screenshot for analysis…",
  accepted:
    "Screenshot accepted. Watch the answer panel; this does not mean analysis has finished.",
};

export const UNAVAILABLE = {
  selecting: "Finish or cancel the open screenshot selector.",
  sending: "Screenshot upload in progress.",
  notReady: "Connect and sign in before sending a screenshot.",
  wayland:
    "Screenshots aren't available in a Wayland session yet — paste the problem into Chat instead.",
} as const;

export const OFFLINE_ERROR =
  "Screenshot was not sent because this session is offline, ended or needs sign-in. Reconnect before capturing again.";
export const NOT_ENABLED_ERROR =
  "Screenshot analysis isn’t enabled on this server yet — paste the problem into Chat instead.";

export function uploadFailureText(error: unknown): string {
  if (isApiError(error) && error.isNotImplemented) return NOT_ENABLED_ERROR;
  // The service's messages are sentences: keep one full stop before the advice that follows.
  const message = failureText(error).replace(/[.\s]+$/, "");
  return `Screenshot upload was not confirmed: ${message}. Check for an answer before capturing again; Mirel will not retry automatically.`;
}

export interface ScreenshotFlowState {
  status: ScreenshotStatus | null;
  error: string | null;
  pending: SelectorRequest | null;
  closing: SelectorRequest | null;
  opening: boolean;
  sending: boolean;
}

/** Why a request cannot start in this state, or null when it can. */
export function unavailableReason(
  state: ScreenshotFlowState,
  canSend: boolean,
  screenWithheld = false,
): string | null {
  if (screenWithheld) return UNAVAILABLE.wayland;
  if (state.pending || state.closing || state.opening) return UNAVAILABLE.selecting;
  if (state.sending) return UNAVAILABLE.sending;
  if (!canSend) return UNAVAILABLE.notReady;
  return null;
}

export interface ScreenshotFlowDeps {
  sessionId: string;
  /** Signed in, session not ended and the socket open, read when it matters. */
  canSend: () => boolean;
  /** The desktop does not let applications read the screen (a Wayland session). */
  screenWithheld?: () => boolean;
  invoke: (cmd: string, args?: object) => Promise<unknown>;
  listen: (event: string, handler: (payload: unknown) => void) => Promise<() => void>;
  upload: (sessionId: string, pngBase64: string) => Promise<unknown>;
  newRequestId: () => string;
  log?: (message: string, error: unknown) => void;
}

export const IDLE: ScreenshotFlowState = {
  status: null,
  error: null,
  pending: null,
  closing: null,
  opening: false,
  sending: false,
};

export class ScreenshotFlow {
  private current: ScreenshotFlowState = IDLE;
  private readonly listeners = new Set<() => void>();
  private unlisteners: Array<() => void> = [];
  private closed = false;
  // The host's two events may arrive in either order: a request whose selector closed while it
  // was pending still takes its capture, until another request starts.
  private closedWhilePending: SelectorRequest | null = null;

  constructor(private readonly deps: ScreenshotFlowDeps) {}

  get state(): ScreenshotFlowState {
    return this.current;
  }

  subscribe(listener: () => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Starts following the selector's events; call once. */
  async attach(): Promise<void> {
    const on = async (event: string, handler: (payload: unknown) => void) => {
      const unlisten = await this.deps.listen(event, handler);
      if (this.closed) unlisten();
      else this.unlisteners.push(unlisten);
    };
    await Promise.all([
      on(REGION_CAPTURED, (payload) => this.onCaptured(payload)),
      on(REGION_CAPTURE_FAILED, (payload) => this.onFailed(payload)),
      on(REGION_SELECTOR_CLOSED, (payload) => this.onSelectorClosed(payload)),
    ]);
  }

  /** Why a request cannot start now, or null. */
  unavailableReason(): string | null {
    return unavailableReason(
      this.current,
      this.deps.canSend(),
      this.deps.screenWithheld?.() ?? false,
    );
  }

  start(): void {
    if (this.closed || this.unavailableReason() !== null) return;
    const request = { sessionId: this.deps.sessionId, requestId: this.deps.newRequestId() };
    this.closedWhilePending = null;
    this.set({ opening: true, pending: request, status: "selecting", error: null });
    void this.open(request);
  }

  private async open(request: SelectorRequest): Promise<void> {
    try {
      await this.deps.invoke("begin_region_request", { request });
      if (this.closed || !this.deps.canSend() || !sameRequest(this.current.pending, request)) {
        this.giveUp(request, null);
        return;
      }
      await this.deps.invoke("open_region_selector");
    } catch (error) {
      this.deps.log?.("Screenshot failed:", error);
      this.giveUp(request, `Screenshot selector could not open safely: ${failureText(error)}`);
    } finally {
      this.set({ opening: false });
    }
  }

  /** The request dies without a capture: the host lets go of it too. */
  private giveUp(request: SelectorRequest, error: string | null): void {
    if (sameRequest(this.current.pending, request)) this.set({ pending: null });
    this.set({ status: null, ...(error === null ? {} : { error }) });
    this.release(request);
  }

  private release(request: SelectorRequest): void {
    this.deps.invoke("clear_region_request", { request }).catch(() => undefined);
  }

  private onCaptured(payload: unknown): void {
    const request = requestOf(payload);
    if (this.closed) return;
    if (sameRequest(request, this.current.pending)) {
      this.set({ pending: null, closing: request });
    } else if (sameRequest(request, this.closedWhilePending)) {
      this.closedWhilePending = null;
    } else {
      return;
    }
    const png = (payload as { pngBase64?: unknown }).pngBase64;
    if (typeof png !== "string" || !png) {
      this.set({ status: null, error: "The screenshot arrived without a picture. Retake it." });
      return;
    }
    if (!this.deps.canSend()) {
      this.set({ status: null, error: OFFLINE_ERROR });
      return;
    }
    void this.upload(png);
  }

  private onFailed(payload: unknown): void {
    const request = requestOf(payload);
    if (!sameRequest(request, this.current.pending) || this.closed) return;
    const message = (payload as { message?: unknown }).message;
    this.set({
      pending: null,
      closing: request,
      status: null,
      error: typeof message === "string" && message ? message : "The screenshot failed.",
    });
  }

  private onSelectorClosed(payload: unknown): void {
    const request = requestOf(payload);
    if (sameRequest(request, this.current.closing)) this.set({ closing: null });
    else if (sameRequest(request, this.current.pending)) {
      this.closedWhilePending = request;
      this.set({ pending: null, status: "cancelled" });
    }
  }

  private async upload(pngBase64: string): Promise<void> {
    if (this.closed || !this.deps.canSend() || this.current.sending) return;
    this.set({ sending: true, error: null, status: "sending" });
    try {
      await this.deps.upload(this.deps.sessionId, pngBase64);
      if (!this.closed) this.set({ status: "accepted" });
    } catch (error) {
      if (!this.closed) this.set({ status: null, error: uploadFailureText(error) });
    } finally {
      if (!this.closed) this.set({ sending: false });
    }
  }

  dismissStatus(): void {
    this.set({ status: null });
  }

  dismissError(): void {
    this.set({ error: null });
  }

  /** The live view closes: stop listening and release a request still open. */
  dispose(): void {
    if (this.closed) return;
    this.closed = true;
    for (const unlisten of this.unlisteners.splice(0)) unlisten();
    for (const request of [this.current.pending, this.current.closing])
      if (request) this.release(request);
    this.listeners.clear();
  }

  private set(changes: Partial<ScreenshotFlowState>): void {
    this.current = { ...this.current, ...changes };
    for (const listener of [...this.listeners]) listener();
  }
}
