import { randomBytes } from "node:crypto";
import type { FastifyInstance } from "fastify";

const validId = /^[A-Za-z0-9._-]{8,64}$/;

/** A caller's well-formed X-Request-ID is kept; otherwise a fresh one is made. */
export function requestId(req: { headers: Record<string, unknown> }): string {
  const given = req.headers["x-request-id"];
  return typeof given === "string" && validId.test(given) ? given : randomBytes(8).toString("hex");
}

/** Paths whose last segment is a capability (a companion link's code). */
const secretSegment = /^(\/v1\/companion\/)[^/?]+/;

/**
 * The path as the log may show it: without its query (tickets and codes travel there) and with
 * capability segments replaced.
 */
export const loggablePath = (url: string) =>
  (url.split("?", 1)[0] ?? "").replace(secretSegment, "$1[redacted]");

/** One line per request (no bodies, queries or headers) and `X-Request-ID` on every answer. */
export function installRequestLog(app: FastifyInstance, log: (line: string) => void): void {
  app.addHook("onRequest", async (req, reply) => {
    reply.header("X-Request-ID", req.id);
  });
  app.addHook("onResponse", async (req, reply) => {
    const ms = reply.elapsedTime.toFixed(1);
    log(`${req.method} ${loggablePath(req.url)} ${reply.statusCode} ${ms}ms id=${req.id}`);
  });
}
