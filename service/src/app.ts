import cors from "@fastify/cors";
import multipart from "@fastify/multipart";
import websocket from "@fastify/websocket";
import Fastify, { type FastifyInstance } from "fastify";
import { Outbox } from "./auth/outbox.js";
import { TokenService } from "./auth/tokens.js";
import type { Ctx, ServiceConfig } from "./context.js";
import { ensureDataDir, signingKey } from "./data-dir.js";
import { openDatabase } from "./db/open.js";
import { allowedOrigin } from "./http/cors.js";
import { installErrorHandler } from "./http/error-handler.js";
import { installRequestLog, requestId } from "./http/request-log.js";
import { LiveSession } from "./live/live-session.js";
import type { Scripts } from "./live/session-core.js";
import { LiveRegistry } from "./live/registry.js";
import { TicketStore } from "./live/tickets.js";
import { MockInterview } from "./mock/interview.js";
import { registerRoutes } from "./routes/index.js";
import { sweepScreenshots } from "./sessions/screenshots.js";
import type { SpeechConfig } from "./speech/config.js";
import { replayFor } from "./sim/dev-simulate.js";

const scripts: Scripts = {
  mockRound: (live, options) => new MockInterview(live, options),
  replay: replayFor,
};

export interface ServiceOptions {
  dataDir: string;
  now?: () => number;
  tokenTtlSeconds?: number;
  config?: Partial<ServiceConfig>;
  log?: (line: string) => void;
  /** Speeds up scripted delays (tests only); 1 in normal runs. */
  pace?: number;
  /** How long a disconnected live session may be resumed; 60 s unless given. */
  liveGraceMs?: number;
  /** Live socket ping interval; 30 s unless given. */
  liveHeartbeatMs?: number;
  /** The recogniser live sessions use; without it their transcript comes only from replays. */
  speech?: SpeechConfig;
  /** Serve HTTPS with this certificate chain and key (PEM) instead of plain HTTP. */
  tls?: { cert: Buffer; key: Buffer };
}

export const maxUploadBytes = 10 * 1024 * 1024;

export interface Service {
  app: FastifyInstance;
  ctx: Ctx;
  /** Listens and returns the base address (`http://host:port`, or `https://` with TLS). */
  listen(host: string, port: number): Promise<string>;
  close(): Promise<void>;
}

export async function buildService(opts: ServiceOptions): Promise<Service> {
  const dataDir = ensureDataDir(opts.dataDir);
  const now = opts.now ?? Date.now;
  const log = opts.log ?? (() => undefined);
  const db = openDatabase(dataDir);
  // The registry makes sessions through this factory; ctx is complete before the first call.
  const live = new LiveRegistry((row, gone) => new LiveSession(ctx, scripts, row, gone));
  const ctx: Ctx = {
    db,
    dataDir,
    now,
    config: { emailVerification: "optional", google: true, ...opts.config },
    tokens: new TokenService(db, signingKey(dataDir), opts.tokenTtlSeconds ?? 7 * 24 * 3600, now),
    outbox: new Outbox(dataDir),
    tickets: new TicketStore(now),
    live,
    baseUrl: "http://127.0.0.1",
    log,
    pace: opts.pace ?? 1,
    liveGraceMs: opts.liveGraceMs ?? 60_000,
    liveHeartbeatMs: opts.liveHeartbeatMs ?? 30_000,
    speech: opts.speech ?? { engine: "mock" },
  };

  const app = Fastify({
    genReqId: requestId,
    bodyLimit: 1024 * 1024,
    ...(opts.tls ? { https: { cert: opts.tls.cert, key: opts.tls.key } } : {}),
  });
  await app.register(cors, {
    origin: (origin, cb) => cb(null, allowedOrigin(origin)),
    methods: ["GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"],
    allowedHeaders: ["Authorization", "Content-Type", "X-Request-ID"],
    exposedHeaders: ["X-Request-ID"],
    maxAge: 600,
  });
  await app.register(multipart, { limits: { fileSize: maxUploadBytes, files: 1, fields: 10 } });
  await app.register(websocket, { options: { maxPayload: 256 * 1024 } });
  // A bodiless POST that still says JSON (a live ticket request) means no body, not a bad one.
  const json = app.getDefaultJsonParser("error", "error");
  app.addContentTypeParser("application/json", { parseAs: "string" }, (req, body, done) =>
    body === "" ? done(null, undefined) : json(req, body as string, done),
  );
  app.addContentTypeParser(
    "application/x-www-form-urlencoded",
    { parseAs: "string" },
    (_req, body, done) => done(null, Object.fromEntries(new URLSearchParams(body as string))),
  );
  installRequestLog(app, log);
  installErrorHandler(app, log);
  await app.register(async (scope) => registerRoutes(scope, ctx));

  const sweep = () =>
    void sweepScreenshots(dataDir, now()).catch((e: unknown) =>
      log(`screenshot sweep failed: ${e instanceof Error ? e.message : String(e)}`),
    );
  sweep();
  const sweeper = setInterval(sweep, 3600_000).unref();

  return {
    app,
    ctx,
    async listen(host, port) {
      await app.listen({ host, port });
      const addr = app.server.address();
      const real = typeof addr === "object" && addr ? addr.port : port;
      const shownHost = host.includes(":") ? `[${host}]` : host;
      ctx.baseUrl = `${opts.tls ? "https" : "http"}://${shownHost}:${real}`;
      return ctx.baseUrl;
    },
    async close() {
      clearInterval(sweeper);
      live.shutdown();
      await app.close();
      db.close();
    },
  };
}
