import type { FastifyInstance } from "fastify";
import type { Ctx } from "../context.js";
import { requireUser, requireVerified } from "../auth/guard.js";
import { screenshotAnswer } from "../answers/screenshot.js";
import { ocrImage, toolQueue } from "../documents/tools.js";
import { HttpError, tooManyRequests } from "../http/errors.js";
import { storeScreenshot } from "../sessions/screenshots.js";
import { SCREENSHOT_QUESTION } from "../live/session-core.js";
import { ownSession, sessionEnded } from "./sessions.js";

const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const jpeg = Buffer.from([0xff, 0xd8, 0xff]);
/** Screenshots (and other files) waiting to be read before new ones are turned away. */
const maxWaiting = 32;

/**
 * Screenshots raise the question "📷 Screenshot" on the live socket and answer it with source
 * `screenshot`. The upload is accepted at once; reading the text (tesseract) and the answer
 * follow over the socket.
 */
export function screenshotRoutes(app: FastifyInstance, ctx: Ctx): void {
  app.post("/v1/sessions/:id/screenshots", async (req, reply) => {
    const user = requireUser(ctx, req);
    requireVerified(ctx, user);
    const row = ownSession(ctx, user, (req.params as { id: string }).id);
    if (row.status === "ended") throw sessionEnded(row.id);
    const live = ctx.live.get(row.id);
    if (!live || !live.connected)
      throw new HttpError(
        409,
        "live_not_connected",
        "Connect to the live session before sending a screenshot.",
      );
    if (toolQueue.pending >= maxWaiting)
      throw tooManyRequests("Mirel is still reading earlier screenshots. Try again shortly.", 5);
    if (!req.isMultipart())
      throw new HttpError(415, "unsupported", "Send the image as multipart form data.");
    const file = await req.file();
    if (!file || file.fieldname !== "image")
      throw new HttpError(422, "validation_error", "The screenshot goes in the field image.");
    const bytes = await file.toBuffer();
    const isPng = bytes.subarray(0, 8).equals(png);
    if (!isPng && !bytes.subarray(0, 3).equals(jpeg))
      throw new HttpError(415, "unsupported_image", "The screenshot must be a PNG or JPEG image.");
    const stored = await storeScreenshot(
      ctx.dataDir,
      row.id,
      bytes,
      isPng ? "png" : "jpg",
      ctx.now(),
    );
    void (async () => {
      const { type, spec } = screenshotAnswer(await ocrImage(stored.file));
      if (!live.connected) return;
      const q = live.detectQuestion(
        {
          turn_id: null,
          text: SCREENSHOT_QUESTION,
          type,
          confidence: 1,
          is_follow_up: false,
          source: "screenshot",
        },
        spec,
      );
      await live.answerQuestion(q, "screenshot");
    })().catch((e: unknown) => ctx.log(`screenshot answer failed: ${(e as Error).message}`));
    return reply.code(202).send({ status: "accepted", screenshot_id: stored.id });
  });
}
