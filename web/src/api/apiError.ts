// The one error type for every failure of a service request.

export interface ApiErrorInit {
  status: number;
  message: string;
  code?: string;
  details?: Record<string, unknown>;
  requestId?: string | null;
}

export class ApiError extends Error {
  override readonly name = "ApiError";
  readonly status: number;
  readonly code: string;
  readonly details: Record<string, unknown>;
  readonly requestId: string | null;

  constructor(init: ApiErrorInit) {
    super(init.message);
    this.status = init.status;
    this.code = init.code ?? "http_error";
    this.details = init.details ?? {};
    this.requestId = init.requestId ?? null;
  }

  get isNotImplemented(): boolean {
    return this.status === 404 || this.status === 405 || this.status === 501;
  }
}

export function isApiError(error: unknown): error is ApiError {
  return error instanceof ApiError;
}

export const CANCELLED_MESSAGE = "The request was cancelled.";

export function cancelledError(): DOMException {
  return new DOMException(CANCELLED_MESSAGE, "AbortError");
}

export function isCancelled(error: unknown): boolean {
  return error instanceof DOMException && error.name === "AbortError";
}
