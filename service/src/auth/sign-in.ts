import type { AuthDeps } from "./deps.js";
import { HttpError } from "../http/errors.js";
import { digest, randomDigits, randomToken } from "./secrets.js";
import { userRecord, type UserRow } from "./users.js";

const challengeTtlMs = 10 * 60_000;
const emailChallengeTtlMs = 30 * 60_000;
export const resendIntervalS = 60;

export type SignInResult =
  | { access_token: string; token_type: "bearer"; user: ReturnType<typeof userRecord> }
  | { two_factor_required: true; challenge: string };

export interface ChallengeRow {
  id_hash: string;
  kind: "2fa" | "email";
  user_id: string;
  code_hash: string | null;
  link_hash: string | null;
  attempts: number;
  sent_at: number;
  expires_at: number;
  used_at: number | null;
}

export function findChallenge(ctx: AuthDeps, challenge: unknown, kind: ChallengeRow["kind"]) {
  if (typeof challenge !== "string" || !challenge) return undefined;
  const row = ctx.db
    .prepare("SELECT * FROM challenges WHERE id_hash = ? AND kind = ?")
    .get(digest(challenge), kind) as ChallengeRow | undefined;
  if (!row || row.used_at !== null || row.expires_at <= ctx.now()) return undefined;
  return row;
}

export const markChallengeUsed = (ctx: AuthDeps, row: ChallengeRow) =>
  ctx.db.prepare("UPDATE challenges SET used_at = ? WHERE id_hash = ?").run(ctx.now(), row.id_hash);

/** Mails a fresh code (and confirmation link) for a challenge; the older code stops working. */
export function mailEmailCode(ctx: AuthDeps, user: UserRow, idHash: string): void {
  const code = randomDigits(6);
  const link = randomToken(24);
  ctx.db
    .prepare(
      "UPDATE challenges SET code_hash = ?, link_hash = ?, attempts = 0, sent_at = ? WHERE id_hash = ?",
    )
    .run(digest(code), digest(link), ctx.now(), idHash);
  ctx.outbox.send(
    user.email,
    `Your Mirel code: ${code}`,
    `Enter ${code} in Mirel to confirm your email.\n\nOr open this link:\n` +
      `${ctx.baseUrl}/v1/auth/verify-email/confirm?token=${link}\n\nThe code works for 30 minutes.`,
    ctx.now(),
  );
}

export function startEmailChallenge(ctx: AuthDeps, user: UserRow): string {
  const challenge = randomToken(24);
  const idHash = digest(challenge);
  ctx.db
    .prepare(
      `INSERT INTO challenges (id_hash, kind, user_id, sent_at, expires_at)
       VALUES (?, 'email', ?, ?, ?)`,
    )
    .run(idHash, user.id, ctx.now(), ctx.now() + emailChallengeTtlMs);
  mailEmailCode(ctx, user, idHash);
  return challenge;
}

/** The next step after the password (or Google, or a confirmed e-mail) was accepted. */
export function continueSignIn(
  ctx: AuthDeps,
  user: UserRow,
  opts: { emailChecked?: boolean } = {},
): SignInResult {
  if (user.suspended) throw new HttpError(403, "account_suspended", "This account is suspended.");
  if (!opts.emailChecked && ctx.config.emailVerification === "required" && !user.email_verified) {
    throw new HttpError(403, "verify_email", "Confirm your email to finish signing in.", {
      challenge: startEmailChallenge(ctx, user),
      email: user.email,
      resend_in: resendIntervalS,
    });
  }
  if (user.totp_enabled) {
    const challenge = randomToken(24);
    ctx.db
      .prepare(
        `INSERT INTO challenges (id_hash, kind, user_id, sent_at, expires_at)
         VALUES (?, '2fa', ?, ?, ?)`,
      )
      .run(digest(challenge), user.id, ctx.now(), ctx.now() + challengeTtlMs);
    return { two_factor_required: true, challenge };
  }
  return { access_token: ctx.tokens.issue(user.id), token_type: "bearer", user: userRecord(user) };
}
