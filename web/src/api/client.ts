// The one HTTP client for the Mirel service: base address, bearer authorisation, time-outs,
// cancellation and the translation of every failure into an ApiError.
import { ApiError, cancelledError, isApiError } from "./apiError";
import { decodeErrorBody, parseJsonOrNull, requestIdOf } from "./errorDecoding";
import { timeoutFor } from "./timeouts";
import { transportError } from "./transportErrors";

export interface RequestOptions {
  method?: string;
  headers?: Record<string, string>;
  body?: string | FormData;
  signal?: AbortSignal;
  timeoutMs?: number;
  keepalive?: boolean;
}

export interface ApiClientOptions {
  baseUrl: string;
  getToken: () => string;
  fetch?: typeof fetch;
  isOnline?: () => boolean;
}

export type UnauthorizedHandler = () => void;

type Reader<T> = (response: Response, method: string) => Promise<T>;

function hasHeader(headers: Record<string, string>, name: string): boolean {
  const wanted = name.toLowerCase();
  return Object.keys(headers).some((key) => key.toLowerCase() === wanted);
}

export class ApiClient {
  readonly baseUrl: string;
  private readonly getToken: () => string;
  private readonly fetchImpl: typeof fetch;
  private readonly isOnline: () => boolean;
  private unauthorizedHandler: UnauthorizedHandler | null = null;
  private quietRequests = 0;

  constructor(options: ApiClientOptions) {
    this.baseUrl = options.baseUrl.replace(/\/+$/, "");
    this.getToken = options.getToken;
    this.fetchImpl = options.fetch ?? ((input, init) => fetch(input, init));
    this.isOnline = options.isOnline ?? (() => navigator.onLine !== false);
  }

  urlFor(path: string): string {
    return this.baseUrl + path;
  }

  /** Registers the handler for answers that mean the sign-in is no longer valid. */
  setUnauthorizedHandler(handler: UnauthorizedHandler | null): void {
    this.unauthorizedHandler = handler;
  }

  /** Runs requests whose 401 answers must not sign the user out (an inline sign-in form). */
  async quietly<T>(work: () => Promise<T>): Promise<T> {
    this.quietRequests++;
    try {
      return await work();
    } finally {
      this.quietRequests--;
    }
  }

  /** The parsed JSON body; undefined for 204. */
  call<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
    return this.send(path, options, async (response, method) => {
      if (response.status === 204) return undefined as T;
      const text = await response.text();
      try {
        return JSON.parse(text) as T;
      } catch {
        throw transportError("invalid_response", method, {
          online: this.isOnline(),
          status: response.status,
          requestId: requestIdOf(response.headers),
        });
      }
    });
  }

  callBlob(path: string, options: RequestOptions = {}): Promise<Blob> {
    return this.send(path, options, (response) => response.blob());
  }

  callRaw(path: string, options: RequestOptions = {}): Promise<Response> {
    return this.send(path, options, async (response) => response);
  }

  private buildHeaders(options: RequestOptions): Record<string, string> {
    const headers: Record<string, string> = { ...options.headers };
    const token = this.getToken();
    if (token) headers.Authorization = `Bearer ${token}`;
    const jsonBody = options.body !== undefined && !(options.body instanceof FormData);
    if (jsonBody && !hasHeader(headers, "Content-Type")) {
      headers["Content-Type"] = "application/json";
    }
    return headers;
  }

  private async send<T>(path: string, options: RequestOptions, read: Reader<T>): Promise<T> {
    const method = (options.method ?? "GET").toUpperCase();
    if (options.signal?.aborted) throw cancelledError();
    const headers = this.buildHeaders(options);
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(
      () => {
        timedOut = true;
        controller.abort();
      },
      timeoutFor(path, options.body, options.timeoutMs),
    );
    const cancel = () => controller.abort();
    options.signal?.addEventListener("abort", cancel);
    try {
      const response = await this.fetchImpl(this.urlFor(path), {
        method,
        headers,
        body: options.body,
        signal: controller.signal,
        keepalive: options.keepalive,
        credentials: "omit",
      });
      if (response.status < 200 || response.status > 299) {
        throw await this.failure(response, headers.Authorization);
      }
      return await read(response, method);
    } catch (error) {
      if (isApiError(error)) throw error;
      if (timedOut) throw transportError("timeout", method, { online: this.isOnline() });
      if (options.signal?.aborted) throw cancelledError();
      throw transportError("network", method, { online: this.isOnline() });
    } finally {
      clearTimeout(timer);
      options.signal?.removeEventListener("abort", cancel);
    }
  }

  private async failure(response: Response, sentAuthorization: string | undefined) {
    const body = parseJsonOrNull(await response.text());
    const decoded = decodeErrorBody(response.status, body);
    const error = new ApiError({
      status: response.status,
      ...decoded,
      requestId: requestIdOf(response.headers),
    });
    const token = this.getToken();
    const heldAuthorization = token ? `Bearer ${token}` : undefined;
    // An answer to a request sent with an older token says nothing about the current sign-in.
    const sameSignIn = sentAuthorization === heldAuthorization;
    const unauthorized = error.status === 401 || error.code === "account_suspended";
    if (sameSignIn && unauthorized && this.quietRequests === 0) this.unauthorizedHandler?.();
    return error;
  }
}
