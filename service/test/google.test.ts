import { createHash, randomBytes } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createUser } from "../src/auth/users.js";
import { startService, type TestService } from "./helpers/service.js";

let svc: TestService;
beforeEach(async () => {
  svc = await startService();
  await createUser(svc.ctx.db, {
    email: "ann@example.com",
    password: "correct horse battery",
    verified: true,
    now: svc.clock.now,
  });
});
afterEach(() => svc.close());

const verifier = randomBytes(32).toString("base64url");
const challenge = createHash("sha256").update(verifier).digest("base64url");
const state = randomBytes(24).toString("base64url");
const desktop = { desktop_port: "43210", desktop_challenge: challenge, desktop_state: state };

async function continueAs(fields: Record<string, string>) {
  const res = await fetch(`${svc.url}/v1/auth/google/continue`, {
    method: "POST",
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ ...desktop, ...fields }),
    redirect: "manual",
  });
  return res;
}

async function code(): Promise<string> {
  const res = await continueAs({
    email: "ann@example.com",
    password: "correct horse battery",
    action: "continue",
  });
  expect(res.status).toBe(303);
  const to = new URL(res.headers.get("location")!);
  expect(`${to.origin}${to.pathname}`).toBe("http://127.0.0.1:43210/callback");
  expect(to.searchParams.get("state")).toBe(state);
  return to.searchParams.get("code")!;
}

const exchange = (c: string, v = verifier) =>
  svc.api<Record<string, unknown>>("/v1/auth/desktop/exchange", { body: { code: c, verifier: v } });

describe("browser sign-in", () => {
  it("shows the local page for a well-formed start and refuses a malformed one", async () => {
    const ok = await fetch(`${svc.url}/v1/auth/google/start?${new URLSearchParams(desktop)}`);
    expect(ok.status).toBe(200);
    expect(await ok.text()).toContain('action="/v1/auth/google/continue"');
    const bad = await fetch(
      `${svc.url}/v1/auth/google/start?desktop_port=80&desktop_challenge=x&desktop_state=y`,
    );
    expect(bad.status).toBe(400);
  });

  it("sends Cancel back as access_denied and a wrong password back to the form", async () => {
    const cancel = await continueAs({ action: "cancel" });
    expect(new URL(cancel.headers.get("location")!).searchParams.get("error")).toBe(
      "access_denied",
    );
    const wrong = await continueAs({
      email: "ann@example.com",
      password: "nope",
      action: "continue",
    });
    expect(wrong.status).toBe(401);
    expect(wrong.headers.get("location")).toBeNull();
  });

  it("exchanges a code once, with the right verifier only", async () => {
    const c = await code();
    const ok = await exchange(c);
    expect(ok.status).toBe(200);
    expect(ok.body).toMatchObject({
      access_token: expect.any(String),
      user: { email: "ann@example.com" },
    });
    expect((await exchange(c)).status).toBe(400);
  });

  it("burns a code presented with a wrong verifier", async () => {
    const c = await code();
    const wrong = await exchange(c, randomBytes(32).toString("base64url"));
    expect(wrong.status).toBe(400);
    expect(wrong.body).toMatchObject({ error: { code: "invalid_grant" } });
    expect((await exchange(c)).status).toBe(400);
  });

  it("refuses a code older than five minutes", async () => {
    const c = await code();
    svc.clock.now += 5 * 60_000 + 1;
    expect((await exchange(c)).status).toBe(400);
  });
});
