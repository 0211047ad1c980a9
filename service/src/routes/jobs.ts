import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser } from "../auth/guard.js";
import { notFound, ValidationError } from "../http/errors.js";
import { sessionContext } from "../jobs/session-context.js";
import { findApplication, listApplications, trackerItem } from "../jobs/tracker.js";

/** Minutes ahead of UTC, as the app sends it; the widest real offsets are −12 h and +14 h. */
function readTzOffset(query: unknown): number {
  const raw = (query as Record<string, unknown>).tz_offset;
  if (raw === undefined) return 0;
  const n = Number(raw);
  if (typeof raw !== "string" || !Number.isInteger(n) || n < -720 || n > 840)
    throw new ValidationError([
      {
        loc: ["query", "tz_offset"],
        msg: "tz_offset must be a whole number of minutes from -720 to 840.",
        type: "value_error",
      },
    ]);
  return n;
}

/** The user's job tracker, and what an interview session for one application starts from. */
export function jobRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.get("/v1/jobs/tracker", async (req) => {
    const user = requireUser(ctx, req);
    return { items: listApplications(ctx.db, user.id).map(trackerItem) };
  });

  app.post("/v1/jobs/tracker/:id/session-context", async (req) => {
    const user = requireUser(ctx, req);
    const tzOffset = readTzOffset(req.query);
    const application = findApplication(ctx.db, user.id, (req.params as { id: string }).id);
    if (!application) throw notFound("That application isn't in your tracker.");
    return ctx.db.transaction(() =>
      sessionContext(ctx.db, user.id, application, tzOffset, ctx.now()),
    )();
  });
}
