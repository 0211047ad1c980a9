// What the reducer takes: the service's events as they arrive, and the page's own local actions.

import type { ConnectionInfo, ConnectionStatus } from "./liveSocketClient";
import type { ServerEvent, SettingsUpdate, Speaker } from "../../../protocol/live";

export type LocalAction =
  | {
      type: "local/connection";
      status: ConnectionStatus;
      detail?: string | null;
      info?: ConnectionInfo | null;
    }
  | { type: "local/pin"; id: string; pinned: boolean }
  | { type: "local/clear" }
  | { type: "local/view"; id: string | null }
  | { type: "local/chat_sent"; id: string; text: string; ts: number }
  | { type: "local/settings"; fields: SettingsUpdate }
  | { type: "local/pause"; paused: boolean }
  | { type: "local/speaker"; turn_id: string; speaker: Speaker }
  | { type: "local/dismiss_error" };

export type LiveAction = ServerEvent | LocalAction;
