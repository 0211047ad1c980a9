import type { FastifyRequest } from "fastify";
import type { AuthDeps } from "./deps.js";
import { HttpError, unauthorized } from "../http/errors.js";
import { findUserById, type UserRow } from "./users.js";

/** The signed-in user of a request, or a 401 (403 for a suspended account). */
export function requireUser(ctx: AuthDeps, req: FastifyRequest): UserRow {
  const header = req.headers.authorization ?? "";
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  if (!match) throw unauthorized();
  const claims = ctx.tokens.verify(match[1]!);
  if (!claims) throw unauthorized();
  const user = findUserById(ctx.db, claims.sub);
  if (!user) throw unauthorized();
  if (user.suspended) throw new HttpError(403, "account_suspended", "This account is suspended.");
  return user;
}

/** Live sessions, screenshots and mock interviews wait for a confirmed e-mail when required. */
export function requireVerified(ctx: AuthDeps, user: UserRow): void {
  if (ctx.config.emailVerification === "required" && !user.email_verified)
    throw new HttpError(
      403,
      "email_unverified",
      `Verify ${user.email} to start live sessions, screenshots and mock interviews.`,
    );
}
