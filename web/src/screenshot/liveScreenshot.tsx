// The live view's side of a screenshot: starting a selector request, following its events and
// uploading the picture. The panel renders the button, hotkey and notice from this hook; the
// hook itself answers the `screenshot` global shortcut.
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from "react";
import { api } from "../api";
import { displaySession, invoke, listen, screenWithheld } from "../bridge";
import { SHORTCUT_EVENT } from "../desktop/windowOptions";
import {
  IDLE,
  ScreenshotFlow,
  STATUS_TEXT,
  UNAVAILABLE,
  unavailableReason,
} from "./screenshotFlow";
import { newRequestId, pngBlob } from "./types";

export { ArchitectureCritique } from "./ArchitectureCritique";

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
  /** The status line alone (the panel may place it apart from the error), or null. */
  statusNotice?: ReactNode;
  /** The error line alone, or null. */
  errorNotice?: ReactNode;
}

export function useLiveScreenshot(session: LiveScreenshotSession): LiveScreenshot {
  const { sessionId } = session;
  const canSend = useRef(session.canSend);
  useEffect(() => {
    canSend.current = session.canSend;
  });
  const [flow, setFlow] = useState<ScreenshotFlow | null>(null);
  const [withheld, setWithheld] = useState(false);
  const withheldNow = useRef(false);
  useEffect(() => {
    let live = true;
    void displaySession().then((kind) => {
      withheldNow.current = screenWithheld(kind);
      if (live) setWithheld(withheldNow.current);
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    const made = new ScreenshotFlow({
      sessionId,
      canSend: () => canSend.current,
      screenWithheld: () => withheldNow.current,
      invoke: (cmd, args) => invoke(cmd, args),
      listen: (event, handler) => listen(event, (e) => handler(e.payload)),
      upload: (id, png) => api.uploadScreenshot(id, pngBlob(png)),
      newRequestId,
      log: (message, error) => console.error(message, error),
    });
    void made.attach();
    setFlow(made);
    return () => made.dispose();
  }, [sessionId]);

  const subscribe = useCallback(
    (listener: () => void) => (flow ? flow.subscribe(listener) : () => undefined),
    [flow],
  );
  const state = useSyncExternalStore(subscribe, () => flow?.state ?? IDLE);
  const start = useCallback(() => flow?.start(), [flow]);

  useEffect(() => {
    const onShortcut = (event: Event) => {
      if ((event as CustomEvent<unknown>).detail === "screenshot") start();
    };
    window.addEventListener(SHORTCUT_EVENT, onShortcut);
    return () => window.removeEventListener(SHORTCUT_EVENT, onShortcut);
  }, [start]);

  // Before the flow exists (the first render) nothing can start yet.
  const disabledReason = flow
    ? unavailableReason(state, session.canSend, withheld)
    : UNAVAILABLE.notReady;

  const statusNotice = state.status ? (
    <div className="notice screenshot-status" role="status">
      <p>{STATUS_TEXT[state.status]}</p>
      {(state.status === "accepted" || state.status === "cancelled") && (
        <button
          type="button"
          className="button small ghost"
          aria-label="Dismiss screenshot status"
          title="Dismiss screenshot status"
          onClick={() => flow?.dismissStatus()}
        >
          Dismiss
        </button>
      )}
    </div>
  ) : null;
  const errorNotice = state.error ? (
    <div className="notice error screenshot-error" role="alert">
      <p>{state.error}</p>
      <button
        type="button"
        className="button small ghost"
        aria-label="Dismiss screenshot error"
        title="Dismiss screenshot error"
        onClick={() => flow?.dismissError()}
      >
        Dismiss
      </button>
    </div>
  ) : null;
  const notice =
    statusNotice || errorNotice ? (
      <>
        {statusNotice}
        {errorNotice}
      </>
    ) : null;

  return { start, disabledReason, notice, statusNotice, errorNotice };
}
