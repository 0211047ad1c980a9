// Turns a failed response (status and body) into the user-facing message, code and details.

export interface DecodedError {
  message: string;
  code: string;
  details: Record<string, unknown>;
}

const MAX_VALIDATION_MESSAGES = 10;
const MAX_VALIDATION_MESSAGE_LENGTH = 1000;
const REQUEST_ID = /^[A-Za-z0-9._-]{8,64}$/;

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function nonBlank(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

export function statusMessage(status: number): string {
  if (status === 401) return "Please sign in again.";
  if (status === 403) return "You don't have access to this.";
  if (status === 404) return "Not found.";
  if (status === 413) return "That file is too large.";
  if (status === 429) return "Too many requests. Please try again later.";
  if (status >= 500) return "Mirel had a problem. Try again shortly.";
  return `Request failed (${status}).`;
}

function validationList(list: unknown[]): DecodedError | null {
  const messages: string[] = [];
  const fields: string[] = [];
  for (const item of list) {
    if (!isObject(item)) continue;
    if (nonBlank(item.msg) && messages.length < MAX_VALIDATION_MESSAGES) {
      messages.push(item.msg.slice(0, MAX_VALIDATION_MESSAGE_LENGTH));
    }
    if (Array.isArray(item.loc)) {
      fields.push(
        item.loc
          .filter((part) => part !== "body")
          .map(String)
          .join("."),
      );
    }
  }
  if (messages.length === 0) return null;
  return { message: messages.join("; "), code: "validation_error", details: { fields } };
}

export function decodeErrorBody(status: number, body: unknown): DecodedError {
  if (isObject(body)) {
    const { error, detail } = body;
    if (isObject(error) && nonBlank(error.message)) {
      return {
        message: error.message,
        code: typeof error.code === "string" ? error.code : "http_error",
        details: {},
      };
    }
    if (nonBlank(detail)) return { message: detail, code: "http_error", details: {} };
    if (isObject(detail) && nonBlank(detail.message)) {
      return {
        message: detail.message,
        code: typeof detail.code === "string" ? detail.code : "http_error",
        details: detail,
      };
    }
    if (Array.isArray(detail) && detail.length > 0) {
      const decoded = validationList(detail);
      if (decoded) return decoded;
    }
  }
  return { message: statusMessage(status), code: "http_error", details: {} };
}

export function parseJsonOrNull(text: string): unknown {
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function requestIdOf(headers: Headers): string | null {
  const value = headers.get("X-Request-ID");
  return value !== null && REQUEST_ID.test(value) ? value : null;
}
