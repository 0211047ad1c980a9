import type { AuthDeps, EmailVerification } from "./auth/deps.js";
import type { LiveDeps, LiveSessions } from "./live/session-core.js";
import type { TicketStore } from "./live/tickets.js";

export interface ServiceConfig {
  emailVerification: EmailVerification;
  google: boolean;
}

/** Everything a route needs, built once per server. */
export interface Ctx extends AuthDeps, LiveDeps {
  config: ServiceConfig;
  tickets: TicketStore;
  live: LiveSessions;
}
