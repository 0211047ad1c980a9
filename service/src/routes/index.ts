import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { answerRoutes } from "./answers.js";
import { authRoutes } from "./auth.js";
import { companionRoutes } from "./companion.js";
import { documentRoutes } from "./documents.js";
import { googleRoutes } from "./google.js";
import { healthRoutes } from "./health.js";
import { jobRoutes } from "./jobs.js";
import { liveRoutes } from "./live.js";
import { screenshotRoutes } from "./screenshots.js";
import { sessionRoutes } from "./sessions.js";
import { updateRoutes } from "./update.js";
import { workspaceRoutes } from "./workspaces.js";

export function registerRoutes(app: FastifyInstance, ctx: Ctx): void {
  healthRoutes(app, ctx);
  authRoutes(app, ctx);
  googleRoutes(app, ctx);
  sessionRoutes(app, ctx);
  liveRoutes(app, ctx);
  screenshotRoutes(app, ctx);
  answerRoutes(app, ctx);
  companionRoutes(app, ctx);
  documentRoutes(app, ctx);
  workspaceRoutes(app, ctx);
  jobRoutes(app, ctx);
  updateRoutes(app, ctx);
}
