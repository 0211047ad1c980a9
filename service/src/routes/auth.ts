import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { burnPasswordCheck, verifyPassword } from "../auth/password.js";
import { constantTimeEqual, digest } from "../auth/secrets.js";
import {
  continueSignIn,
  findChallenge,
  mailEmailCode,
  markChallengeUsed,
  resendIntervalS,
  startEmailChallenge,
  type ChallengeRow,
} from "../auth/sign-in.js";
import { newTotpSecret } from "../auth/totp.js";
import {
  checkCodeLimit,
  clearCodeFailures,
  codeKeys,
  countCodeFailure,
} from "../auth/code-limits.js";
import { useRecoveryCode, useTotpCode } from "../auth/second-factor.js";
import { findUserByEmail, findUserById, userRecord } from "../auth/users.js";
import { HttpError, tooManyRequests } from "../http/errors.js";
import { BodyReader } from "../http/validate.js";
import { randomBytes } from "node:crypto";

const maxCodeAttempts = 5;

const expired = () =>
  new HttpError(401, "challenge_expired", "This sign-in step has expired. Start over.");
const badCode = (message = "That code didn't work.") => new HttpError(400, "invalid_code", message);

/**
 * Counts a wrong code against the challenge (it dies after a few), the account and the address
 * (they lock out for a while, longer each time); answers 429 once locked, else "didn't work".
 */
function wrongCode(ctx: Ctx, keys: string[], row?: ChallengeRow): HttpError {
  if (row) {
    ctx.db
      .prepare("UPDATE challenges SET attempts = attempts + 1 WHERE id_hash = ?")
      .run(row.id_hash);
    if (row.attempts + 1 >= maxCodeAttempts) markChallengeUsed(ctx, row);
  }
  return countCodeFailure(ctx, keys) ?? badCode();
}

const waitForCode = (wait: number) =>
  tooManyRequests(`Wait ${wait} s before asking for a new code.`, wait, { resend_in: wait });

export function authRoutes(app: FastifyInstance, ctx: Ctx): void {
  /** The open e-mail challenge and its user, or the error that it has expired. */
  const emailChallenge = (challenge: string | undefined) => {
    const row = findChallenge(ctx, challenge, "email");
    const user = row && findUserById(ctx.db, row.user_id);
    if (!row || !user) throw expired();
    return { row, user };
  };

  app.post("/v1/auth/login", async (req) => {
    const r = new BodyReader(req.body);
    const email = r.requiredString("email", { max: 320 });
    const password = r.requiredString("password", { max: 1024, trim: false });
    r.done();
    const user = findUserByEmail(ctx.db, email!);
    if (!user) {
      await burnPasswordCheck(password!);
      throw new HttpError(401, "invalid_credentials", "Wrong email or password.");
    }
    if (!(await verifyPassword(password!, user.password_hash)))
      throw new HttpError(401, "invalid_credentials", "Wrong email or password.");
    return continueSignIn(ctx, user);
  });

  app.post("/v1/auth/login/2fa", async (req) => {
    const r = new BodyReader(req.body);
    const code = r.requiredString("code", { max: 64 });
    const challenge = r.string("challenge", { max: 200 });
    r.done();
    const row = findChallenge(ctx, challenge, "2fa");
    if (!row) throw expired();
    const user = findUserById(ctx.db, row.user_id);
    if (!user || !user.totp_secret) throw expired();
    const keys = codeKeys(user.id, req.ip);
    checkCodeLimit(ctx, keys);
    if (!useTotpCode(ctx, user, code!) && !useRecoveryCode(ctx, user, code!))
      throw wrongCode(ctx, keys, row);
    clearCodeFailures(ctx, user.id);
    markChallengeUsed(ctx, row);
    return {
      access_token: ctx.tokens.issue(user.id),
      token_type: "bearer",
      user: userRecord(user),
    };
  });

  app.get("/v1/auth/me", async (req) => userRecord(requireUser(ctx, req)));

  app.get("/v1/auth/config", async () => ({
    google: ctx.config.google,
    email_verification: ctx.config.emailVerification,
  }));

  app.post("/v1/auth/logout-all", async (req) => {
    const user = requireUser(ctx, req);
    ctx.tokens.revokeAll(user.id);
    return { status: "ok" };
  });

  app.patch("/v1/auth/me/privacy", async (req) => {
    const user = requireUser(ctx, req);
    const r = new BodyReader(req.body);
    const store = r.boolean("store_transcripts");
    r.done();
    if (store !== undefined)
      ctx.db
        .prepare("UPDATE users SET store_transcripts = ? WHERE id = ?")
        .run(store ? 1 : 0, user.id);
    return userRecord(findUserById(ctx.db, user.id)!);
  });

  // E-mail verification: a challenge carries a 6-digit code and a link, both mailed to the outbox.
  app.post("/v1/auth/verify-email/request", async (req) => {
    const user = requireUser(ctx, req);
    if (user.email_verified) return { status: "already_verified" };
    const last = ctx.db
      .prepare("SELECT max(sent_at) AS at FROM challenges WHERE user_id = ? AND kind = 'email'")
      .get(user.id) as { at: number | null };
    const wait = Math.ceil(((last.at ?? 0) + resendIntervalS * 1000 - ctx.now()) / 1000);
    if (wait > 0) throw waitForCode(wait);
    startEmailChallenge(ctx, user);
    return { status: "sent", resend_in: resendIntervalS };
  });

  app.post("/v1/auth/verify-email/code", async (req) => {
    const r = new BodyReader(req.body);
    const code = r.requiredString("code", { max: 32 });
    const challenge = r.requiredString("challenge", { max: 200 });
    r.done();
    const { row, user } = emailChallenge(challenge);
    const keys = codeKeys(user.id, req.ip);
    checkCodeLimit(ctx, keys);
    if (!row.code_hash || !constantTimeEqual(digest(code!), row.code_hash))
      throw wrongCode(ctx, keys, row);
    clearCodeFailures(ctx, user.id);
    markChallengeUsed(ctx, row);
    ctx.db.prepare("UPDATE users SET email_verified = 1 WHERE id = ?").run(user.id);
    return continueSignIn(ctx, { ...user, email_verified: 1 }, { emailChecked: true });
  });

  app.post("/v1/auth/verify-email/resend", async (req) => {
    const r = new BodyReader(req.body);
    const challenge = r.requiredString("challenge", { max: 200 });
    r.done();
    const { row, user } = emailChallenge(challenge);
    if (user.email_verified) return { status: "already_verified" };
    const wait = Math.ceil((row.sent_at + resendIntervalS * 1000 - ctx.now()) / 1000);
    if (wait > 0) throw waitForCode(wait);
    mailEmailCode(ctx, user, row.id_hash);
    return { status: "sent", resend_in: resendIntervalS };
  });

  app.post("/v1/auth/verify-email/status", async (req) => {
    const r = new BodyReader(req.body);
    const challenge = r.requiredString("challenge", { max: 200 });
    r.done();
    const { row, user } = emailChallenge(challenge);
    if (!user.email_verified) return { status: "pending" };
    markChallengeUsed(ctx, row);
    return continueSignIn(ctx, user, { emailChecked: true });
  });

  app.get("/v1/auth/verify-email/confirm", async (req, reply) => {
    const token = (req.query as Record<string, unknown>).token;
    const row =
      typeof token === "string"
        ? (ctx.db
            .prepare(
              "SELECT * FROM challenges WHERE link_hash = ? AND kind = 'email' AND expires_at > ?",
            )
            .get(digest(token), ctx.now()) as ChallengeRow | undefined)
        : undefined;
    if (row) ctx.db.prepare("UPDATE users SET email_verified = 1 WHERE id = ?").run(row.user_id);
    reply.type("text/html; charset=utf-8");
    return row
      ? "<!doctype html><title>Mirel</title><h1>Your email is confirmed</h1><p>Return to the Mirel app.</p>"
      : "<!doctype html><title>Mirel</title><h1>This link has expired</h1><p>Ask Mirel for a new code.</p>";
  });

  // Second factor enrolment (account security): the secret is shown once, to its own user.
  app.post("/v1/auth/2fa/setup", async (req) => {
    const user = requireUser(ctx, req);
    if (user.totp_enabled)
      throw new HttpError(409, "already_enabled", "Two-step sign-in is already on.");
    const secret = newTotpSecret();
    ctx.db.prepare("UPDATE users SET totp_secret = ? WHERE id = ?").run(secret, user.id);
    const label = encodeURIComponent(`Mirel:${user.email}`);
    return { secret, otpauth_url: `otpauth://totp/${label}?secret=${secret}&issuer=Mirel` };
  });

  app.post("/v1/auth/2fa/enable", async (req) => {
    const user = requireUser(ctx, req);
    const r = new BodyReader(req.body);
    const code = r.requiredString("code", { max: 16 });
    r.done();
    const keys = codeKeys(user.id, req.ip);
    checkCodeLimit(ctx, keys);
    if (!useTotpCode(ctx, user, code!)) throw wrongCode(ctx, keys);
    clearCodeFailures(ctx, user.id);
    const codes = Array.from({ length: 8 }, () => {
      const hex = randomBytes(5).toString("hex");
      return `${hex.slice(0, 5)}-${hex.slice(5)}`;
    });
    const insert = ctx.db.prepare("INSERT INTO recovery_codes (user_id, code_hash) VALUES (?, ?)");
    ctx.db.transaction(() => {
      ctx.db.prepare("DELETE FROM recovery_codes WHERE user_id = ?").run(user.id);
      for (const c of codes) insert.run(user.id, digest(c));
      ctx.db.prepare("UPDATE users SET totp_enabled = 1 WHERE id = ?").run(user.id);
    })();
    return { recovery_codes: codes };
  });
}
