import type { FastifyError, FastifyInstance } from "fastify";
import { HttpError, tooLarge, ValidationError } from "./errors.js";
import { loggablePath } from "./request-log.js";

/** Every failure leaves in one of the error shapes the app decodes. */
export function installErrorHandler(app: FastifyInstance, log: (line: string) => void): void {
  app.setErrorHandler((err: FastifyError | Error, req, reply) => {
    if (err instanceof HttpError) {
      const wait = err.extra?.retry_after;
      if (err.status === 429 && typeof wait === "number") reply.header("Retry-After", String(wait));
      return reply.code(err.status).send(err.body());
    }
    if (err instanceof ValidationError) return reply.code(422).send(err.body());
    const fe = err as FastifyError;
    const status = fe.statusCode ?? 500;
    if (fe.code === "FST_REQ_FILE_TOO_LARGE" || status === 413)
      return reply.code(413).send(tooLarge().body());
    if (status >= 400 && status < 500)
      return reply
        .code(status)
        .send({ error: { code: "bad_request", message: fe.message || "Bad request." } });
    log(`error ${req.method} ${loggablePath(req.url)} id=${req.id}: ${fe.name}: ${fe.message}`);
    return reply
      .code(500)
      .send({ error: { code: "internal", message: "Mirel had a problem. Try again shortly." } });
  });
  app.setNotFoundHandler((_req, reply) =>
    reply.code(404).send({ error: { code: "not_found", message: "Not found." } }),
  );
}
