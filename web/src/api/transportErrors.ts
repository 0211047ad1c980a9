// Failures without a usable response. The wording depends on whether the request only read
// (so trying again is safe) or changed something (so the user should check first).
import { ApiError } from "./apiError";

export type TransportFailure = "timeout" | "invalid_response" | "network";

const READ_METHODS = new Set(["GET", "HEAD"]);

export function isReadMethod(method: string): boolean {
  return READ_METHODS.has(method.toUpperCase());
}

function transportMessage(failure: TransportFailure, read: boolean, online: boolean): string {
  switch (failure) {
    case "timeout":
      return read
        ? "That took too long. Check your connection and try again."
        : "The response took too long. Check whether the action completed before trying again.";
    case "invalid_response":
      return read
        ? "Mirel returned an unreadable response. Refresh the page or contact support if it continues."
        : "Mirel returned an unreadable response. Check whether the action completed before trying again.";
    case "network":
      if (!read) {
        return "Mirel didn't return a complete response. Check whether the action completed before trying again.";
      }
      return online
        ? "Mirel didn't answer. Try again in a moment."
        : "You're offline. Check your connection and try again.";
  }
}

const CODES: Record<TransportFailure, string> = {
  timeout: "timeout",
  invalid_response: "invalid_response",
  network: "offline",
};

export function transportError(
  failure: TransportFailure,
  method: string,
  options: { online: boolean; status?: number; requestId?: string | null },
): ApiError {
  return new ApiError({
    status: failure === "invalid_response" ? (options.status ?? 0) : 0,
    message: transportMessage(failure, isReadMethod(method), options.online),
    code: CODES[failure],
    requestId: options.requestId ?? null,
  });
}
