import type { Db } from "./db/open.js";
import type { TokenService } from "./auth/tokens.js";
import type { Outbox } from "./auth/outbox.js";
import type { LiveSessions } from "./live/session-core.js";
import type { TicketStore } from "./live/tickets.js";

export type EmailVerification = "required" | "optional";

export interface ServiceConfig {
  emailVerification: EmailVerification;
  google: boolean;
}

/** Everything a route needs, built once per server. */
export interface Ctx {
  db: Db;
  dataDir: string;
  now: () => number;
  config: ServiceConfig;
  tokens: TokenService;
  outbox: Outbox;
  tickets: TicketStore;
  live: LiveSessions;
  /** How long a live session whose socket went away waits for a reconnect before it is let go. */
  liveGraceMs: number;
  /** How often live sockets are pinged; one missed answer cuts the socket. */
  liveHeartbeatMs: number;
  /** The address the server listens on, once known (used in mailed links). */
  baseUrl: string;
  log: (line: string) => void;
  /** Divides every scripted delay (answers, replays, mock turns); tests run faster with it. */
  pace: number;
}
