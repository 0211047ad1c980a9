import type { AuthDeps } from "./deps.js";
import { digest } from "./secrets.js";
import { totpStep } from "./totp.js";
import type { UserRow } from "./users.js";

/**
 * Takes an authenticator code once: its time step must be later than the last one used, so a
 * code seen once (over a shoulder, in a log) cannot be replayed.
 */
export function useTotpCode(ctx: AuthDeps, user: UserRow, code: string): boolean {
  if (!user.totp_secret) return false;
  const step = totpStep(user.totp_secret, code.replace(/\s/g, ""), ctx.now());
  if (step === undefined) return false;
  const claimed = ctx.db
    .prepare(
      `INSERT INTO totp_steps (user_id, last_step) VALUES (?, ?)
       ON CONFLICT (user_id) DO UPDATE SET last_step = excluded.last_step
       WHERE excluded.last_step > totp_steps.last_step`,
    )
    .run(user.id, step);
  return claimed.changes === 1;
}

/** Takes one of the user's recovery codes, once. */
export function useRecoveryCode(ctx: AuthDeps, user: UserRow, code: string): boolean {
  const normalized = code.trim().toLowerCase();
  const res = ctx.db
    .prepare(
      "UPDATE recovery_codes SET used_at = ? WHERE user_id = ? AND code_hash = ? AND used_at IS NULL",
    )
    .run(ctx.now(), user.id, digest(normalized));
  return res.changes === 1;
}
