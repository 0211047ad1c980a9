// One live session outside React: the state record, its socket client and the user actions.
// `useLiveSession` binds it to a component; tests and tools can drive it directly.

import { settings as defaultStore, type SettingsStore } from "../bridge/settingsStore";
import type { LiveAction } from "./liveActions";
import {
  createLiveActions,
  sendSessionStart,
  type LiveSessionActions,
} from "./liveActionsController";
import { liveReducer } from "./liveReducer";
import {
  LiveSocketClient,
  type LiveSocketClientOptions,
  type SocketFactory,
} from "./liveSocketClient";
import { initialLiveState, type LiveState } from "./liveState";
import type { SettingsPatch } from "../../../protocol/live";

export interface LiveSessionOptions {
  apiBaseUrl: string;
  sessionId: string;
  /** Returns a fresh live ticket for every attempt. */
  getTicket: () => Promise<string>;
  /** Settings asked for when the view opened (see `initialRequestedSettings`). */
  requestedSettings: SettingsPatch;
  createSocket?: SocketFactory;
  store?: SettingsStore;
  /** Extra client options (back-off and the like), mainly for tests. */
  client?: Partial<
    Pick<LiveSocketClientOptions, "backoffMs" | "maxBackoffMs" | "maxAttempts" | "random">
  >;
}

export class LiveSessionController {
  readonly client: LiveSocketClient;
  readonly actions: LiveSessionActions;
  private state: LiveState;
  private readonly listeners = new Set<() => void>();

  constructor(options: LiveSessionOptions) {
    this.state = initialLiveState(options.requestedSettings);
    this.client = new LiveSocketClient({
      ...options.client,
      apiBaseUrl: options.apiBaseUrl,
      sessionId: options.sessionId,
      getTicket: options.getTicket,
      createSocket: options.createSocket,
      onOpen: (client) => sendSessionStart(client, this.state),
    });
    this.actions = createLiveActions({
      client: this.client,
      getState: this.getState,
      dispatch: this.dispatch,
      store: options.store ?? defaultStore,
    });
  }

  readonly getState = (): LiveState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly dispatch = (action: LiveAction): void => {
    const next = liveReducer(this.state, action);
    if (next === this.state) return;
    this.state = next;
    for (const listener of [...this.listeners]) listener();
  };

  /** Feeds the client's events and status reports into the state; returns the undo, which closes. */
  start(connect = true): () => void {
    const offEvents = this.client.on(this.dispatch);
    const offStatus = this.client.onStatus((status, detail, info) =>
      this.dispatch({ type: "local/connection", status, detail, info }),
    );
    if (connect) this.client.connect();
    return () => {
      offEvents();
      offStatus();
      this.client.close();
    };
  }
}
