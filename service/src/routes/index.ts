import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { authRoutes } from "./auth.js";
import { googleRoutes } from "./google.js";
import { healthRoutes } from "./health.js";
import { liveRoutes } from "./live.js";
import { screenshotRoutes } from "./screenshots.js";
import { sessionRoutes } from "./sessions.js";
import { updateRoutes } from "./update.js";

export function registerRoutes(app: FastifyInstance, ctx: Ctx): void {
  healthRoutes(app, ctx);
  authRoutes(app, ctx);
  googleRoutes(app, ctx);
  sessionRoutes(app, ctx);
  liveRoutes(app, ctx);
  updateRoutes(app, ctx);
  screenshotRoutes(app, ctx);
}
