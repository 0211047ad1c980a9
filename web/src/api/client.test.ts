import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "./apiError";
import { ApiClient } from "./client";
import { createApi } from "./operations";

interface Sent {
  url: string;
  init: RequestInit;
}

/** A fetch that records requests and answers from a script; unanswered ones wait for abort. */
function scriptedFetch(answer?: (sent: Sent) => Response | Promise<Response>) {
  const sent: Sent[] = [];
  const fetchImpl = vi.fn((url: RequestInfo | URL, init: RequestInit = {}) => {
    const entry = { url: String(url), init };
    sent.push(entry);
    return new Promise<Response>((resolve, reject) => {
      init.signal?.addEventListener("abort", () =>
        reject(new DOMException("The operation was aborted.", "AbortError")),
      );
      if (answer) Promise.resolve(answer(entry)).then(resolve, reject);
    });
  });
  return { sent, fetchImpl: fetchImpl as unknown as typeof fetch };
}

function jsonResponse(status: number, body: unknown, headers: Record<string, string> = {}) {
  return new Response(body === undefined ? null : JSON.stringify(body), { status, headers });
}

function makeClient(
  answer?: (sent: Sent) => Response | Promise<Response>,
  options: { token?: () => string; online?: boolean } = {},
) {
  const { sent, fetchImpl } = scriptedFetch(answer);
  const client = new ApiClient({
    baseUrl: "http://127.0.0.1:8787/",
    getToken: options.token ?? (() => ""),
    fetch: fetchImpl,
    isOnline: () => options.online ?? true,
  });
  return { client, sent };
}

async function failure(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error("expected a failure");
}

describe("requests", () => {
  it("builds the URL, headers and body; never sends cookies", async () => {
    const { client, sent } = makeClient(() => jsonResponse(200, { ok: 1 }), { token: () => "tok" });
    await expect(client.call("/v1/x", { method: "post", body: "{}" })).resolves.toEqual({ ok: 1 });
    const init = sent[0]!.init;
    expect(sent[0]!.url).toBe("http://127.0.0.1:8787/v1/x");
    expect(init.method).toBe("POST");
    expect(init.credentials).toBe("omit");
    expect(init.headers).toEqual({
      Authorization: "Bearer tok",
      "Content-Type": "application/json",
    });
  });

  it("keeps a given content type, and sets none for form data or without a token", async () => {
    const { client, sent } = makeClient(() => jsonResponse(200, {}));
    await client.call("/v1/a", {
      method: "POST",
      body: "x",
      headers: { "content-type": "text/plain" },
    });
    await client.call("/v1/b", { method: "POST", body: new FormData() });
    expect(sent[0]!.init.headers).toEqual({ "content-type": "text/plain" });
    expect(sent[1]!.init.headers).toEqual({});
  });

  it("encodes path parameters and leaves empty query values out", async () => {
    const { client, sent } = makeClient(() => jsonResponse(200, { checks: [] }));
    const api = createApi(client);
    await api.getSession("a/b?c");
    await api.preflight("0.1.59");
    await api.preflight("0.1.59", true);
    expect(sent.map((s) => s.url.replace("http://127.0.0.1:8787", ""))).toEqual([
      "/v1/sessions/a%2Fb%3Fc",
      "/v1/preflight?app_version=0.1.59",
      "/v1/preflight?app_version=0.1.59&refresh=true",
    ]);
  });

  it("uploads a screenshot as multipart with the fixed file name", async () => {
    const { client, sent } = makeClient(() => jsonResponse(200, {}));
    await createApi(client).uploadScreenshot("s1", new Blob(["png"], { type: "image/png" }));
    const form = sent[0]!.init.body as FormData;
    expect((form.get("image") as File).name).toBe("screenshot.png");
  });

  it("answers nothing for 204, a blob for callBlob and the response for callRaw", async () => {
    const { client } = makeClient((s) =>
      s.url.endsWith("/none") ? new Response(null, { status: 204 }) : new Response("bytes"),
    );
    await expect(client.call("/v1/none", { method: "DELETE" })).resolves.toBeUndefined();
    await expect((await client.callBlob("/v1/file")).text()).resolves.toBe("bytes");
    expect((await client.callRaw("/v1/file")).status).toBe(200);
  });
});

describe("failures", () => {
  it("decodes error answers with their request id", async () => {
    const { client } = makeClient(() =>
      jsonResponse(409, { detail: "Already ended" }, { "X-Request-ID": "req-12345678" }),
    );
    const error = (await failure(client.call("/v1/x"))) as ApiError;
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({
      status: 409,
      message: "Already ended",
      requestId: "req-12345678",
    });
    expect(error.isNotImplemented).toBe(false);
  });

  it.each([
    [404, true],
    [405, true],
    [501, true],
    [500, false],
  ])("status %i isNotImplemented = %s", async (status, expected) => {
    const { client } = makeClient(() => jsonResponse(status, undefined));
    expect(((await failure(client.call("/v1/x"))) as ApiError).isNotImplemented).toBe(expected);
  });

  it("a 413 without a body says the file is too large", async () => {
    const { client } = makeClient(() => new Response(null, { status: 413 }));
    await expect(client.call("/v1/documents", { method: "POST" })).rejects.toMatchObject({
      status: 413,
      message: "That file is too large.",
    });
  });

  it.each([
    [
      "unreadable success body, read",
      "GET",
      () => new Response("<html>", { status: 200 }),
      true,
      {
        status: 200,
        code: "invalid_response",
        message:
          "Mirel returned an unreadable response. Refresh the page or contact support if it continues.",
      },
    ],
    [
      "unreadable success body, change",
      "POST",
      () => new Response("<html>", { status: 201 }),
      true,
      {
        status: 201,
        code: "invalid_response",
        message:
          "Mirel returned an unreadable response. Check whether the action completed before trying again.",
      },
    ],
    [
      "network failure while offline, read",
      "HEAD",
      () => Promise.reject(new TypeError("Failed to fetch")),
      false,
      {
        status: 0,
        code: "offline",
        message: "You're offline. Check your connection and try again.",
      },
    ],
    [
      "network failure while online, read",
      "GET",
      () => Promise.reject(new TypeError("Failed to fetch")),
      true,
      { status: 0, code: "offline", message: "Mirel didn't answer. Try again in a moment." },
    ],
    [
      "network failure while offline, change",
      "PATCH",
      () => Promise.reject(new TypeError("Failed to fetch")),
      false,
      {
        status: 0,
        code: "offline",
        message:
          "Mirel didn't return a complete response. Check whether the action completed before trying again.",
      },
    ],
  ])("%s", async (_name, method, answer, online, expected) => {
    const { client } = makeClient(answer, { online });
    await expect(client.call("/v1/x", { method })).rejects.toMatchObject(expected);
  });
});

describe("time-outs and cancellation", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  async function timesOutAfter(
    path: string,
    options: { method?: string; body?: string | FormData; timeoutMs?: number },
    ms: number,
  ) {
    const { client } = makeClient();
    const outcome = failure(client.call(path, options));
    await vi.advanceTimersByTimeAsync(ms - 1);
    let settled = false;
    void outcome.then(() => (settled = true));
    await Promise.resolve();
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    return (await outcome) as ApiError;
  }

  it.each([
    ["/v1/auth/me", {}, 30_000],
    ["/v1/sessions/1/screenshots", { method: "POST" }, 150_000],
    ["/v1/documents/text", { method: "POST", body: "{}" }, 150_000],
    ["/v1/sessions/1/export.md", {}, 150_000],
    ["/v1/documents/import?x=1", {}, 150_000],
    ["/v1/jobs/1/review/2", {}, 150_000],
    ["/v1/texts", {}, 30_000],
    ["/v1/sessions/export.mdx", {}, 30_000],
    ["/v1/upload", { method: "POST", body: new FormData() }, 150_000],
    ["/v1/sessions/1/screenshots", { method: "POST", timeoutMs: 5_000 }, 5_000],
  ])("%s %j times out after %i ms", async (path, options, ms) => {
    await timesOutAfter(path, options, ms);
  });

  it.each([
    ["GET", "That took too long. Check your connection and try again."],
    ["POST", "The response took too long. Check whether the action completed before trying again."],
  ])("a %s time-out has code timeout and status 0", async (method, message) => {
    const error = await timesOutAfter("/v1/x", { method }, 30_000);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ status: 0, code: "timeout", message });
  });

  it("the caller's cancellation aborts with an abort error, not an ApiError", async () => {
    const { client, sent } = makeClient();
    const controller = new AbortController();
    const outcome = failure(client.call("/v1/x", { signal: controller.signal }));
    await vi.advanceTimersByTimeAsync(10);
    controller.abort();
    const error = await outcome;
    expect(error).not.toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: "AbortError", message: "The request was cancelled." });
    expect(sent[0]!.init.signal?.aborted).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("an already cancelled signal sends nothing", async () => {
    const { client, sent } = makeClient();
    const error = await failure(client.call("/v1/x", { signal: AbortSignal.abort() }));
    expect(error).toMatchObject({ name: "AbortError", message: "The request was cancelled." });
    expect(sent).toHaveLength(0);
  });
});

describe("unauthorised answers", () => {
  function setup(status: number, body: unknown = null) {
    let token = "old";
    const gate: { open?: () => void } = {};
    const { client } = makeClient(
      () =>
        new Promise<Response>((resolve) => {
          gate.open = () => resolve(jsonResponse(status, body));
        }),
      { token: () => token },
    );
    const handler = vi.fn();
    client.setUnauthorizedHandler(handler);
    const setToken = (next: string) => (token = next);
    return { client, handler, gate, setToken };
  }

  const settle = async (promise: Promise<unknown>) => {
    await failure(promise);
  };

  it.each([
    ["401", 401, null, 1],
    ["account suspended", 403, { error: { message: "Suspended", code: "account_suspended" } }, 1],
    ["plain 403", 403, null, 0],
  ])("%s reaches the handler %i time(s)", async (_name, status, body, calls) => {
    const { client, handler, gate } = setup(status, body);
    const request = client.call("/v1/auth/me");
    await vi.waitFor(() => expect(gate.open).toBeDefined());
    gate.open!();
    await settle(request);
    expect(handler).toHaveBeenCalledTimes(calls);
  });

  it("a 401 to a request sent with an older token is ignored", async () => {
    const { client, handler, gate, setToken } = setup(401);
    const request = client.call("/v1/auth/me");
    await vi.waitFor(() => expect(gate.open).toBeDefined());
    setToken("fresh");
    gate.open!();
    await expect(request).rejects.toMatchObject({ status: 401 });
    expect(handler).not.toHaveBeenCalled();
  });

  it("a 401 while a quiet request is in flight does not reach the handler", async () => {
    const { client, handler, gate } = setup(401);
    const quiet = client.quietly(() => client.call("/v1/auth/login", { method: "POST" }));
    await vi.waitFor(() => expect(gate.open).toBeDefined());
    gate.open!();
    await settle(quiet);
    expect(handler).not.toHaveBeenCalled();
    // The counter is back at zero once the quiet request settled.
    const loud = client.call("/v1/auth/me");
    await vi.waitFor(() => expect(gate.open).toBeDefined());
    gate.open!();
    await settle(loud);
    expect(handler).toHaveBeenCalledTimes(1);
  });
});
