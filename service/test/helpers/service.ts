import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { buildService, type ServiceOptions } from "../../src/app.js";
import type { Ctx } from "../../src/context.js";
import { createUser } from "../../src/auth/users.js";
import { noteSecrets, recordLog } from "./log-watch.js";

export interface TestService {
  url: string;
  ctx: Ctx;
  dataDir: string;
  clock: { now: number };
  close(): Promise<void>;
  /** Creates a user and signs in; returns the token. */
  user(email?: string, password?: string): Promise<string>;
  api<T = Record<string, unknown>>(
    p: string,
    init?: { method?: string; token?: string; body?: unknown; headers?: Record<string, string> },
  ): Promise<{ status: number; body: T; headers: Headers }>;
}

/** The real service on a random loopback port with a fresh data folder and a steerable clock. */
export async function startService(
  opts: Partial<Omit<ServiceOptions, "dataDir" | "now">> & { realClock?: boolean } = {},
): Promise<TestService> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "mirel-service-test-"));
  const clock = { now: Date.now() };
  const service = await buildService({
    log: recordLog,
    ...opts,
    dataDir,
    now: opts.realClock ? Date.now : () => clock.now,
  });
  const url = await service.listen("127.0.0.1", 0);
  const api: TestService["api"] = async (p, init = {}) => {
    const headers: Record<string, string> = { ...init.headers };
    if (init.token) headers.authorization = `Bearer ${init.token}`;
    noteSecrets(init.body);
    let body: BodyInit | undefined;
    if (init.body instanceof FormData) body = init.body;
    else if (init.body !== undefined) {
      headers["content-type"] = "application/json";
      body = JSON.stringify(init.body);
    }
    const res = await fetch(url + p, {
      method: init.method ?? (body ? "POST" : "GET"),
      headers,
      body,
      redirect: "manual",
    });
    const text = await res.text();
    let parsed: unknown = text;
    try {
      parsed = text ? JSON.parse(text) : undefined;
    } catch {
      // not JSON: the text itself
    }
    noteSecrets(parsed);
    return { status: res.status, body: parsed as never, headers: res.headers };
  };
  let n = 0;
  return {
    url,
    ctx: service.ctx,
    dataDir,
    clock,
    api,
    async close() {
      await service.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    },
    async user(email, password = "correct horse battery") {
      n += 1;
      const e = email ?? `user${n}@example.com`;
      await createUser(service.ctx.db, { email: e, password, verified: true, now: clock.now });
      const res = await api<{ access_token: string }>("/v1/auth/login", {
        body: { email: e, password },
      });
      return res.body.access_token;
    },
  };
}
