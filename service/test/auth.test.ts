import { afterEach, describe, expect, it } from "vitest";
import { createUser } from "../src/auth/users.js";
import { totpAt } from "../src/auth/totp.js";
import { startService, type TestService } from "./helpers/service.js";

let svc: TestService;
afterEach(() => svc?.close());

const password = "correct horse battery";
const login = (email: string, pw = password) =>
  svc.api<Record<string, unknown>>("/v1/auth/login", { body: { email, password: pw } });

/** A service that asks for e-mail verification, with Ann's account not yet verified. */
async function startUnverified() {
  svc = await startService({ config: { emailVerification: "required" } });
  await createUser(svc.ctx.db, {
    email: "ann@example.com",
    password,
    verified: false,
    now: svc.clock.now,
  });
}

/** Ann signs in unverified; the e-mail challenge she is given. */
async function unverifiedSignIn(): Promise<string> {
  await startUnverified();
  const body = (await login("ann@example.com")).body as { detail: { challenge: string } };
  return body.detail.challenge;
}

describe("password sign-in", () => {
  it("answers a token and the user record", async () => {
    svc = await startService();
    await createUser(svc.ctx.db, {
      email: "ann@example.com",
      name: "Ann",
      password,
      verified: true,
      now: svc.clock.now,
    });
    const res = await login("ann@example.com");
    expect(res.status).toBe(200);
    expect(res.body.user).toMatchObject({
      email: "ann@example.com",
      name: "Ann",
      email_verified: true,
      approval_pending: false,
      live_languages: ["en"],
      store_transcripts: true,
    });
    const token = res.body.access_token as string;
    const payload = JSON.parse(Buffer.from(token.split(".")[1]!, "base64url").toString()) as {
      exp: number;
    };
    expect(payload.exp * 1000).toBeGreaterThan(svc.clock.now);
    expect((await svc.api("/v1/auth/me", { token })).body).toMatchObject({
      email: "ann@example.com",
    });
  });

  it.each([
    [
      "a wrong password",
      { email: "ann@example.com", password: "nope" },
      401,
      { error: { code: "invalid_credentials" } },
    ],
    [
      "an unknown account",
      { email: "bob@example.com", password },
      401,
      { error: { code: "invalid_credentials" } },
    ],
    [
      "missing fields",
      { email: 42 },
      422,
      { detail: [{ loc: ["body", "email"] }, { loc: ["body", "password"] }] },
    ],
  ])("refuses %s", async (_n, body, status, shape) => {
    svc = await startService();
    await createUser(svc.ctx.db, {
      email: "ann@example.com",
      password,
      verified: true,
      now: svc.clock.now,
    });
    const res = await svc.api("/v1/auth/login", { body });
    expect(res.status).toBe(status);
    expect(res.body).toMatchObject(shape);
    expect(res.headers.get("x-request-id")).toMatch(/^[A-Za-z0-9._-]{8,64}$/);
  });

  it("keeps a caller's request id", async () => {
    svc = await startService();
    const res = await svc.api("/health", { headers: { "x-request-id": "abc12345-run" } });
    expect(res.headers.get("x-request-id")).toBe("abc12345-run");
  });
});

describe("tokens", () => {
  it("expire", async () => {
    svc = await startService({ tokenTtlSeconds: 3600 });
    const token = await svc.user();
    expect((await svc.api("/v1/auth/me", { token })).status).toBe(200);
    svc.clock.now += 3601_000;
    const res = await svc.api("/v1/auth/me", { token });
    expect(res.status).toBe(401);
  });

  it("are all revoked by logout-all, and a forged one is refused", async () => {
    svc = await startService();
    const a = await svc.user("ann@example.com");
    const b = (await login("ann@example.com")).body.access_token as string;
    expect((await svc.api("/v1/auth/logout-all", { token: a, method: "POST" })).status).toBe(200);
    for (const t of [a, b]) expect((await svc.api("/v1/auth/me", { token: t })).status).toBe(401);
    const [h, p] = a.split(".");
    expect((await svc.api("/v1/auth/me", { token: `${h}.${p}.forged` })).status).toBe(401);
  });
});

describe("second factor", () => {
  it("asks for a code, takes an authenticator code or a recovery code once", async () => {
    svc = await startService();
    const token = await svc.user("ann@example.com");
    const setup = await svc.api<{ secret: string }>("/v1/auth/2fa/setup", {
      token,
      method: "POST",
    });
    const secret = setup.body.secret;
    const enabled = await svc.api<{ recovery_codes: string[] }>("/v1/auth/2fa/enable", {
      token,
      body: { code: totpAt(secret, svc.clock.now) },
    });
    const recovery = enabled.body.recovery_codes[0]!;
    svc.clock.now += 30_000; // the enrolment code's time step is used up

    const first = await login("ann@example.com");
    expect(first.body).toEqual({ two_factor_required: true, challenge: expect.any(String) });
    const step = (code: string, challenge: unknown) =>
      svc.api<Record<string, unknown>>("/v1/auth/login/2fa", { body: { code, challenge } });
    const wrong = await step("000000", first.body.challenge);
    expect(wrong.status).toBe(400);
    const ok = await step(totpAt(secret, svc.clock.now), first.body.challenge);
    expect(ok.body.access_token).toEqual(expect.any(String));
    expect((await step(totpAt(secret, svc.clock.now), first.body.challenge)).status).toBe(401);

    const second = await login("ann@example.com");
    expect((await step(recovery, second.body.challenge)).status).toBe(200);
    const third = await login("ann@example.com");
    expect((await step(recovery, third.body.challenge)).status).toBe(400);
    expect((await step("123456", null)).status).toBe(401);
  });
});

/** Signs a user up with the second factor on; answers the secret. */
async function withSecondFactor(email: string): Promise<string> {
  const token = await svc.user(email);
  const { secret } = (
    await svc.api<{ secret: string }>("/v1/auth/2fa/setup", { token, method: "POST" })
  ).body;
  await svc.api("/v1/auth/2fa/enable", { token, body: { code: totpAt(secret, svc.clock.now) } });
  svc.clock.now += 30_000;
  return secret;
}

/** A fresh sign-in challenge and the code that answers it, by kind of code. */
const codeSteps = {
  authenticator: {
    config: {},
    async prepare(email: string) {
      const secret = await withSecondFactor(email);
      return async () => {
        const { challenge } = (await login(email)).body as { challenge: string };
        return { path: "/v1/auth/login/2fa", challenge, right: totpAt(secret, svc.clock.now) };
      };
    },
  },
  "e-mail": {
    config: { emailVerification: "required" as const },
    async prepare(email: string) {
      await createUser(svc.ctx.db, { email, password, verified: false, now: svc.clock.now });
      return async () => {
        const body = (await login(email)).body as { detail: { challenge: string } };
        const right = /Your Mirel code: (\d{6})/.exec(svc.ctx.outbox.list().at(-1)!.text)![1]!;
        return { path: "/v1/auth/verify-email/code", challenge: body.detail.challenge, right };
      };
    },
  },
};

describe("code guessing", () => {
  it.each(Object.keys(codeSteps) as (keyof typeof codeSteps)[])(
    "is locked out per account across fresh %s challenges, for longer each time",
    async (kind) => {
      svc = await startService({ config: codeSteps[kind].config });
      const next = await codeSteps[kind].prepare("ann@example.com");
      const wrongFor = (right: string) => (right === "000000" ? "111111" : "000000");
      const send = (path: string, challenge: string, code: string) =>
        svc.api<{ detail: { code: string; retry_after: number } }>(path, {
          body: { challenge, code },
        });

      for (const lockSeconds of [30, 60]) {
        const statuses: number[] = [];
        let last;
        for (let i = 0; i < 5; i++) {
          // A new challenge every time: what used to reset the count.
          const { path, challenge, right } = await next();
          last = await send(path, challenge, wrongFor(right));
          statuses.push(last.status);
        }
        expect(statuses).toEqual([400, 400, 400, 400, 429]);
        expect(last!.headers.get("retry-after")).toBe(String(lockSeconds));
        expect(last!.body.detail).toMatchObject({ code: "rate_limited", retry_after: lockSeconds });
        // While locked out even the right code is refused.
        const locked = await next();
        expect((await send(locked.path, locked.challenge, locked.right)).status).toBe(429);
        svc.clock.now += lockSeconds * 1000 + 1000;
      }
      const { path, challenge, right } = await next();
      expect((await send(path, challenge, right)).status).toBe(200);
    },
  );

  it("is locked out per address across accounts", async () => {
    svc = await startService();
    const users = ["a", "b", "c", "d", "e"].map((n) => `${n}@example.com`);
    const secrets = [];
    for (const u of users) secrets.push(await withSecondFactor(u));
    const attempt = async (email: string, code: string) => {
      const { challenge } = (await login(email)).body as { challenge: string };
      return (await svc.api("/v1/auth/login/2fa", { body: { challenge, code } })).status;
    };
    for (const u of users.slice(0, 4)) for (let i = 0; i < 4; i++) await attempt(u, "000000");
    // 16 wrong codes from one address, none of the accounts at its own limit yet.
    expect(await attempt(users[4]!, "000000")).toBe(400);
    expect(await attempt(users[4]!, "000000")).toBe(400);
    expect(await attempt(users[4]!, "000000")).toBe(400);
    expect(await attempt(users[4]!, "000000")).toBe(429);
    expect(await attempt(users[0]!, totpAt(secrets[0]!, svc.clock.now))).toBe(429);
  });

  it("takes an authenticator code once, even on two challenges", async () => {
    svc = await startService();
    const secret = await withSecondFactor("ann@example.com");
    const a = (await login("ann@example.com")).body.challenge;
    const b = (await login("ann@example.com")).body.challenge;
    const code = totpAt(secret, svc.clock.now);
    const use = (challenge: unknown) =>
      svc.api<Record<string, unknown>>("/v1/auth/login/2fa", { body: { code, challenge } });
    expect((await use(a)).status).toBe(200);
    expect((await use(b)).status).toBe(400);
    // An older step's code (still inside the drift window) is no good after a newer one.
    svc.clock.now += 30_000;
    const c = (await login("ann@example.com")).body.challenge;
    expect((await use(c)).status).toBe(400);
  });
});

describe("e-mail verification", () => {
  const codeFromOutbox = () => {
    const mails = svc.ctx.outbox.list();
    return /Your Mirel code: (\d{6})/.exec(mails.at(-1)!.text)![1]!;
  };

  it("holds sign-in until the mailed code is entered", async () => {
    await startUnverified();
    expect((await svc.api("/v1/auth/config")).body).toEqual({
      google: true,
      email_verification: "required",
    });
    const first = await login("ann@example.com");
    expect(first.status).toBe(403);
    const detail = (first.body as { detail: Record<string, unknown> }).detail;
    expect(detail).toMatchObject({ code: "verify_email", email: "ann@example.com", resend_in: 60 });
    const challenge = detail.challenge as string;
    const post = (p: string, body: unknown) =>
      svc.api<Record<string, unknown>>(`/v1/auth/verify-email/${p}`, { body });

    expect((await post("status", { challenge })).body).toEqual({ status: "pending" });
    const wrong = await post("code", {
      challenge,
      code: "000000" === codeFromOutbox() ? "111111" : "000000",
    });
    expect(wrong.status).toBe(400);
    const early = await post("resend", { challenge });
    expect(early.status).toBe(429);
    expect((early.body as { detail: { resend_in: number } }).detail.resend_in).toBeGreaterThan(0);
    const oldCode = codeFromOutbox();
    svc.clock.now += 61_000;
    expect((await post("resend", { challenge })).body).toEqual({ status: "sent", resend_in: 60 });
    const newCode = codeFromOutbox();
    if (oldCode !== newCode)
      expect((await post("code", { challenge, code: oldCode })).status).toBe(400);
    const ok = await post("code", { challenge, code: newCode });
    expect(ok.body.access_token).toEqual(expect.any(String));
    expect((ok.body.user as { email_verified: boolean }).email_verified).toBe(true);
    expect((await post("status", { challenge })).status).toBe(401);
  });

  it("dies after five wrong codes", async () => {
    const challenge = await unverifiedSignIn();
    const right = codeFromOutbox();
    const wrong = right === "999999" ? "999998" : "999999";
    for (let i = 0; i < 5; i++)
      await svc.api("/v1/auth/verify-email/code", { body: { challenge, code: wrong } });
    expect(
      (await svc.api("/v1/auth/verify-email/code", { body: { challenge, code: right } })).status,
    ).toBe(401);
  });
});

describe("account", () => {
  it("updates transcript storage and mails codes to signed-in users at most once a minute", async () => {
    const challenge = await unverifiedSignIn();
    const code = /Your Mirel code: (\d{6})/.exec(svc.ctx.outbox.list().at(-1)!.text)![1]!;
    const token = (
      await svc.api<{ access_token: string }>("/v1/auth/verify-email/code", {
        body: { challenge, code },
      })
    ).body.access_token;
    const privacy = await svc.api("/v1/auth/me/privacy", {
      token,
      method: "PATCH",
      body: { store_transcripts: false },
    });
    expect(privacy.body).toMatchObject({ store_transcripts: false });
    expect(
      (await svc.api("/v1/auth/verify-email/request", { token, method: "POST" })).body,
    ).toEqual({
      status: "already_verified",
    });
    svc.ctx.db.prepare("UPDATE users SET email_verified = 0").run();
    expect((await svc.api("/v1/auth/verify-email/request", { token, method: "POST" })).status).toBe(
      429,
    );
    svc.clock.now += 60_000;
    expect(
      (await svc.api("/v1/auth/verify-email/request", { token, method: "POST" })).body,
    ).toEqual({
      status: "sent",
      resend_in: 60,
    });
    const blocked = await svc.api("/v1/sessions", {
      token,
      body: { title: "t", type: "interview" },
    });
    expect(blocked.status).toBe(403);
  });
});

describe("CORS", () => {
  it.each([
    ["mirel://app", true],
    ["http://127.0.0.1:5173", true],
    ["http://localhost:4173", true],
    ["https://example.com", false],
    ["http://127.0.0.1.example.com", false],
  ])("%s allowed: %s", async (origin, allowed) => {
    svc = await startService();
    const res = await fetch(`${svc.url}/v1/auth/me`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "GET",
        "Access-Control-Request-Headers": "authorization",
      },
    });
    expect(res.headers.get("access-control-allow-origin")).toBe(allowed ? origin : null);
  });
});
