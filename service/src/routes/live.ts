import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { allowedOrigin } from "../http/cors.js";
import { findSession } from "../sessions/store.js";

/**
 * The live socket. A bad or used ticket closes with 4001, a ticket for another session or user
 * (or a page of a foreign origin) with 4003, an ended session with 4009.
 */
export function liveRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.get("/v1/sessions/:id/live", { websocket: true }, (socket, req) => {
    // Browsers do not apply CORS to WebSockets: pages of other origins are turned away here.
    if (!allowedOrigin(req.headers.origin)) {
      socket.close(4003, "Not authorized for this session");
      return;
    }
    const { id } = req.params as { id: string };
    const ticket = (req.query as Record<string, unknown>).ticket;
    const check = ctx.tickets.redeem(typeof ticket === "string" ? ticket : undefined, id);
    if (!check.ok) {
      if (check.reason === "wrong_session") socket.close(4003, "Not authorized for this session");
      else socket.close(4001, "Invalid or expired ticket");
      return;
    }
    const row = findSession(ctx.db, id);
    if (!row || row.user_id !== check.userId) {
      socket.close(4003, "Not authorized for this session");
      return;
    }
    if (row.status === "ended") {
      socket.close(4009, "This session has ended.");
      return;
    }
    ctx.live.open(row).attach(socket);
  });
}
