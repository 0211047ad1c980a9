import type { FastifyInstance, FastifyReply } from "fastify";
import type { Ctx } from "../context.js";
import { burnPasswordCheck, verifyPassword } from "../auth/password.js";
import { constantTimeEqual, digest, randomToken, sha256Base64Url } from "../auth/secrets.js";
import { continueSignIn } from "../auth/sign-in.js";
import { findUserByEmail, findUserById } from "../auth/users.js";
import { HttpError } from "../http/errors.js";
import { escapeHtml, sendPage } from "../http/html.js";
import { BodyReader } from "../http/validate.js";

const codeTtlMs = 5 * 60_000;

interface Desktop {
  port: number;
  challenge: string;
  state: string;
}

function readDesktop(q: Record<string, unknown>): Desktop | undefined {
  const port = Number(q.desktop_port);
  const challenge = q.desktop_challenge;
  const state = q.desktop_state;
  if (!Number.isInteger(port) || port < 1 || port > 65535) return undefined;
  if (typeof challenge !== "string" || !/^[A-Za-z0-9_-]{43}$/.test(challenge)) return undefined;
  if (typeof state !== "string" || !/^[A-Za-z0-9_-]{16,128}$/.test(state)) return undefined;
  return { port: port, challenge, state };
}

/** The desktop's loopback listener is the only place this page ever sends the browser. */
function callback(reply: FastifyReply, d: Desktop, params: Record<string, string>) {
  const url = new URL(`http://127.0.0.1:${d.port}/callback`);
  url.searchParams.set("state", d.state);
  for (const [k, v] of Object.entries(params)) url.searchParams.set(k, v);
  return reply.code(303).header("Cache-Control", "no-store").redirect(url.toString(), 303);
}

function form(reply: FastifyReply, d: Desktop, status: number, error?: string, email = "") {
  const hidden = (n: string, v: string) =>
    `<input type="hidden" name="${n}" value="${escapeHtml(v)}">`;
  return sendPage(
    reply,
    status,
    "Continue to Mirel",
    `<h1>Continue to Mirel</h1><p>This local Mirel server signs you in with your Mirel account.</p>` +
      (error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : "") +
      `<form method="post" action="/v1/auth/google/continue">` +
      hidden("desktop_port", String(d.port)) +
      hidden("desktop_challenge", d.challenge) +
      hidden("desktop_state", d.state) +
      `<label for="email">Email</label><input id="email" name="email" type="email" ` +
      `autocomplete="username" value="${escapeHtml(email)}">` +
      `<label for="password">Password</label><input id="password" name="password" ` +
      `type="password" autocomplete="current-password">` +
      `<button type="submit" name="action" value="continue">Continue</button>` +
      `<button type="submit" name="action" value="cancel" formnovalidate>Cancel</button></form>`,
  );
}

const invalidLink = (reply: FastifyReply) =>
  sendPage(
    reply,
    400,
    "Mirel",
    "<h1>This sign-in link isn't valid</h1><p>Start again from the Mirel app.</p>",
  );

export function googleRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.get("/v1/auth/google/start", async (req, reply) => {
    const d = readDesktop(req.query as Record<string, unknown>);
    if (!d) return invalidLink(reply);
    if (!ctx.config.google) return callback(reply, d, { error: "google_off" });
    return form(reply, d, 200);
  });

  app.post("/v1/auth/google/continue", async (req, reply) => {
    const body = (req.body ?? {}) as Record<string, unknown>;
    const d = readDesktop(body);
    if (!d) return invalidLink(reply);
    if (body.action === "cancel") return callback(reply, d, { error: "access_denied" });
    const email = typeof body.email === "string" ? body.email.trim().slice(0, 320) : "";
    const password = typeof body.password === "string" ? body.password.slice(0, 1024) : "";
    const user = email ? findUserByEmail(ctx.db, email) : undefined;
    const ok = user ? await verifyPassword(password, user.password_hash) : false;
    if (!user) await burnPasswordCheck(password);
    if (!user || !ok) return form(reply, d, 401, "Wrong email or password.", email);
    if (user.suspended) return callback(reply, d, { error: "suspended" });
    const code = randomToken(32);
    ctx.db
      .prepare(
        "INSERT INTO desktop_codes (code_hash, user_id, challenge, expires_at) VALUES (?, ?, ?, ?)",
      )
      .run(digest(code), user.id, d.challenge, ctx.now() + codeTtlMs);
    return callback(reply, d, { code });
  });

  app.post("/v1/auth/desktop/exchange", async (req) => {
    const r = new BodyReader(req.body);
    const code = r.requiredString("code", { max: 200 });
    const verifier = r.requiredString("verifier", { min: 43, max: 128 });
    r.done();
    const refused = () =>
      new HttpError(400, "invalid_grant", "This sign-in has expired. Try again from the app.");
    const row = ctx.db
      .prepare("SELECT * FROM desktop_codes WHERE code_hash = ?")
      .get(digest(code!)) as
      | {
          code_hash: string;
          user_id: string;
          challenge: string;
          expires_at: number;
          used_at: number | null;
        }
      | undefined;
    if (!row || row.used_at !== null) throw refused();
    // One try per code, whatever the outcome: a wrong verifier burns it.
    ctx.db
      .prepare("UPDATE desktop_codes SET used_at = ? WHERE code_hash = ?")
      .run(ctx.now(), row.code_hash);
    if (row.expires_at <= ctx.now()) throw refused();
    if (!constantTimeEqual(sha256Base64Url(verifier!), row.challenge)) throw refused();
    const user = findUserById(ctx.db, row.user_id);
    if (!user) throw refused();
    return continueSignIn(ctx, user);
  });
}
