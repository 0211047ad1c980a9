/** A failure answered to the client in one of the error body shapes the app decodes. */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
    /** Extra fields: answered as a `detail` object (message, code and these) instead of `error`. */
    readonly extra?: Record<string, unknown>,
  ) {
    super(message);
  }

  body(): Record<string, unknown> {
    if (this.extra) return { detail: { message: this.message, code: this.code, ...this.extra } };
    return { error: { message: this.message, code: this.code } };
  }
}

export interface FieldProblem {
  loc: (string | number)[];
  msg: string;
  type: string;
}

/** A request whose fields failed validation: answered as a list under `detail` with status 422. */
export class ValidationError extends Error {
  constructor(readonly problems: FieldProblem[]) {
    super(problems.map((p) => p.msg).join("; "));
  }

  body(): Record<string, unknown> {
    return { detail: this.problems };
  }
}

export const notFound = (what = "Not found.") => new HttpError(404, "not_found", what);
export const unauthorized = (message = "Please sign in again.") =>
  new HttpError(401, "unauthorized", message);
export const tooLarge = () => new HttpError(413, "too_large", "That file is too large.");
/** 429 with the seconds to wait, sent as `Retry-After` and as `retry_after` in the detail. */
export const tooManyRequests = (message: string, seconds: number, extra = {}) =>
  new HttpError(429, "rate_limited", message, { retry_after: seconds, ...extra });
