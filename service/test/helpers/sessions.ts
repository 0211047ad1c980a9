import { expect } from "vitest";
import { LiveClient } from "./live-client.js";
import type { TestService } from "./service.js";

export async function newSession(
  svc: TestService,
  token: string,
  body: Record<string, unknown> = {},
) {
  const res = await svc.api<{ id: string; status: string }>("/v1/sessions", {
    token,
    body: { title: "Interview — Engineer", type: "interview", ...body },
  });
  expect(res.status).toBe(201);
  return res.body.id;
}

export const liveTicket = (svc: TestService, token: string, id: string) =>
  svc.api<{ ticket: string }>(`/v1/sessions/${id}/live-ticket`, { token, method: "POST" });

/** Connects the live socket and waits for `session.started`. */
export async function openLive(
  svc: TestService,
  token: string,
  id: string,
  settings: Record<string, unknown> = {},
) {
  const client = await LiveClient.connect(
    svc.url,
    id,
    (await liveTicket(svc, token, id)).body.ticket,
  );
  client.send("session.start", { settings });
  await client.waitFor("session.started");
  return client;
}
