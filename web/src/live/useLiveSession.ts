// The live view's controller hook: one LiveState and one LiveSocketClient per session, connected
// while mounted and closed on unmount. Give the view `key={sessionId}` so a new session starts a
// new record.

import { useEffect, useMemo, useSyncExternalStore } from "react";
import type { LiveSessionActions } from "./liveActionsController";
import { LiveSessionController, type LiveSessionOptions } from "./liveSessionController";
import type { LiveSocketClient } from "./liveSocketClient";
import type { LiveState } from "./liveState";
import { apiTicketGetter } from "./liveTicket";

export interface UseLiveSessionOptions extends Omit<LiveSessionOptions, "getTicket"> {
  /** Returns a fresh live ticket; by default the page API's `liveTicket(sessionId)`. */
  getTicket?: () => Promise<string>;
  /** Connect when mounted; default true. */
  autoConnect?: boolean;
}

export interface LiveSession {
  state: LiveState;
  client: LiveSocketClient;
  actions: LiveSessionActions;
}

export function useLiveSession(options: UseLiveSessionOptions): LiveSession {
  const { apiBaseUrl, sessionId, autoConnect = true } = options;
  const controller = useMemo(
    () =>
      new LiveSessionController({
        ...options,
        getTicket: options.getTicket ?? apiTicketGetter(sessionId),
      }),
    // A session's client options are fixed when its controller is made.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [apiBaseUrl, sessionId],
  );
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  useEffect(() => controller.start(autoConnect), [controller, autoConnect]);
  return { state, client: controller.client, actions: controller.actions };
}
