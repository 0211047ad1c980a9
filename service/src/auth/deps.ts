import type { Db } from "../db/open.js";
import type { Outbox } from "./outbox.js";
import type { TokenService } from "./tokens.js";

export type EmailVerification = "required" | "optional";

/** What sign-in, its limits and its guards use of the service. */
export interface AuthDeps {
  db: Db;
  now: () => number;
  config: { emailVerification: EmailVerification };
  tokens: TokenService;
  outbox: Outbox;
  /** The address the server listens on, once known (used in mailed links). */
  baseUrl: string;
}
