import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../api";
import { HostError } from "../bridge";
import {
  NOT_ENABLED_ERROR,
  OFFLINE_ERROR,
  ScreenshotFlow,
  UNAVAILABLE,
  type ScreenshotFlowState,
} from "./screenshotFlow";

const SESSION = "session-1";
const PNG = "iVBORw0KGgo=";

function harness(
  options: {
    failOn?: Record<string, string>;
    upload?: () => Promise<unknown>;
    screenWithheld?: boolean;
  } = {},
) {
  const calls: Array<{ cmd: string; args: unknown }> = [];
  const handlers = new Map<string, (payload: unknown) => void>();
  const uploads: Array<{ sessionId: string; png: string }> = [];
  let canSend = true;
  let ids = 0;
  const flow = new ScreenshotFlow({
    sessionId: SESSION,
    canSend: () => canSend,
    screenWithheld: () => options.screenWithheld ?? false,
    invoke: async (cmd, args) => {
      calls.push({ cmd, args });
      const failure = options.failOn?.[cmd];
      if (failure !== undefined) throw new HostError(failure);
      return null;
    },
    listen: async (event, handler) => {
      handlers.set(event, handler);
      return () => handlers.delete(event);
    },
    upload: async (sessionId, png) => {
      uploads.push({ sessionId, png });
      return options.upload ? options.upload() : { status: "accepted" };
    },
    newRequestId: () => `req-${++ids}`,
    log: () => undefined,
  });
  const settle = () => new Promise((done) => setTimeout(done, 0));
  return {
    flow,
    calls,
    uploads,
    settle,
    setCanSend: (value: boolean) => (canSend = value),
    emit: (event: string, payload: unknown) => handlers.get(event)?.(payload),
    commands: () => calls.map((c) => c.cmd),
  };
}

type Harness = ReturnType<typeof harness>;
const request = (n = 1) => ({ sessionId: SESSION, requestId: `req-${n}` });

async function opened(h: Harness) {
  await h.flow.attach();
  h.flow.start();
  await h.settle();
}

describe("a screenshot request in the live view", () => {
  const cases: Array<{
    name: string;
    options?: Parameters<typeof harness>[0];
    steps: (h: Harness) => Promise<void> | void;
    expected: Partial<ScreenshotFlowState>;
    uploads: number;
    cleared: boolean;
  }> = [
    {
      name: "a capture for the pending request is uploaded and accepted",
      steps: (h) => h.emit("region-captured", { ...request(), pngBase64: PNG }),
      expected: { status: "accepted", error: null, pending: null, closing: request() },
      uploads: 1,
      cleared: false,
    },
    {
      name: "then the selector closing ends the request without a cancellation",
      steps: async (h) => {
        h.emit("region-captured", { ...request(), pngBase64: PNG });
        await h.settle();
        h.emit("region-selector-closed", request());
      },
      expected: { status: "accepted", pending: null, closing: null },
      uploads: 1,
      cleared: false,
    },
    {
      name: "a capture arriving just after its selector closed is still uploaded",
      steps: async (h) => {
        h.emit("region-selector-closed", request());
        h.emit("region-captured", { ...request(), pngBase64: PNG });
      },
      expected: { status: "accepted", error: null, pending: null, closing: null },
      uploads: 1,
      cleared: false,
    },
    {
      name: "a capture for a stale request (same session, other id) is ignored",
      steps: (h) =>
        h.emit("region-captured", { sessionId: SESSION, requestId: "req-0", pngBase64: PNG }),
      expected: { status: "selecting", pending: request() },
      uploads: 0,
      cleared: false,
    },
    {
      name: "a capture for another session is ignored",
      steps: (h) =>
        h.emit("region-captured", { sessionId: "other", requestId: "req-1", pngBase64: PNG }),
      expected: { status: "selecting", pending: request() },
      uploads: 0,
      cleared: false,
    },
    {
      name: "the selector closed without a capture is a cancellation",
      steps: (h) => h.emit("region-selector-closed", request()),
      expected: { status: "cancelled", pending: null, closing: null, error: null },
      uploads: 0,
      cleared: false,
    },
    {
      name: "a capture arriving after the session ended is not uploaded",
      steps: (h) => {
        h.setCanSend(false);
        h.emit("region-captured", { ...request(), pngBase64: PNG });
      },
      expected: { status: null, error: OFFLINE_ERROR, pending: null, closing: request() },
      uploads: 0,
      cleared: false,
    },
    {
      name: "a failed capture shows the selector's message",
      steps: (h) =>
        h.emit("mirel:region-capture-failed", {
          ...request(),
          message: "Screenshot preview kept hidden: gone",
        }),
      expected: {
        status: null,
        error: "Screenshot preview kept hidden: gone",
        pending: null,
        closing: request(),
      },
      uploads: 0,
      cleared: false,
    },
    {
      name: "an upload failure says it was not confirmed and is not retried",
      options: {
        upload: () =>
          Promise.reject(
            new ApiError({ status: 500, message: "Mirel had a problem. Try again shortly." }),
          ),
      },
      steps: (h) => h.emit("region-captured", { ...request(), pngBase64: PNG }),
      expected: {
        status: null,
        sending: false,
        error:
          "Screenshot upload was not confirmed: Mirel had a problem. Try again shortly. Check for an answer before capturing again; Mirel will not retry automatically.",
      },
      uploads: 1,
      cleared: false,
    },
    {
      name: "an upload answered 404 suggests the chat",
      options: {
        upload: () => Promise.reject(new ApiError({ status: 404, message: "Not found." })),
      },
      steps: (h) => h.emit("region-captured", { ...request(), pngBase64: PNG }),
      expected: { status: null, error: NOT_ENABLED_ERROR },
      uploads: 1,
      cleared: false,
    },
    {
      name: "a selector that cannot open releases the request",
      options: { failOn: { open_region_selector: "No monitor found for the Mirel window" } },
      steps: () => undefined,
      expected: {
        status: null,
        pending: null,
        opening: false,
        error: "Screenshot selector could not open safely: No monitor found for the Mirel window",
      },
      uploads: 0,
      cleared: true,
    },
    {
      name: "a refused request releases it",
      options: {
        failOn: {
          begin_region_request:
            "Close the existing screenshot selector before starting another request.",
        },
      },
      steps: () => undefined,
      expected: {
        status: null,
        pending: null,
        error:
          "Screenshot selector could not open safely: Close the existing screenshot selector before starting another request.",
      },
      uploads: 0,
      cleared: true,
    },
    {
      name: "closing the live view releases the open request",
      steps: (h) => h.flow.dispose(),
      expected: { pending: request() },
      uploads: 0,
      cleared: true,
    },
  ];

  it.each(cases)("$name", async ({ options, steps, expected, uploads, cleared }) => {
    const h = harness(options);
    await opened(h);
    await steps(h);
    await h.settle();
    expect(h.flow.state).toMatchObject(expected);
    expect(h.uploads).toEqual(
      Array.from({ length: uploads }, () => ({ sessionId: SESSION, png: PNG })),
    );
    expect(h.commands().includes("clear_region_request")).toBe(cleared);
  });

  it("opens one selector for one request with a fresh id", async () => {
    const h = harness();
    await opened(h);
    expect(h.calls).toEqual([
      { cmd: "begin_region_request", args: { request: request() } },
      { cmd: "open_region_selector", args: undefined },
    ]);
    expect(h.flow.state.status).toBe("selecting");
  });

  it("gives the request up when the session stops being able to send while it begins", async () => {
    const h = harness();
    await h.flow.attach();
    h.flow.start();
    h.setCanSend(false);
    await h.settle();
    expect(h.commands()).toEqual(["begin_region_request", "clear_region_request"]);
    expect(h.flow.state).toMatchObject({ status: null, pending: null, error: null });
  });

  it.each([
    ["while selecting", (h: Harness) => opened(h), UNAVAILABLE.selecting],
    [
      "while the selector closes after a failure",
      async (h: Harness) => {
        await opened(h);
        h.emit("mirel:region-capture-failed", { ...request(), message: "x" });
      },
      UNAVAILABLE.selecting,
    ],
    [
      "while sending",
      async (h: Harness) => {
        await opened(h);
        h.emit("region-captured", { ...request(), pngBase64: PNG });
        h.emit("region-selector-closed", request());
      },
      UNAVAILABLE.sending,
    ],
    [
      "while offline",
      async (h: Harness) => {
        await h.flow.attach();
        h.setCanSend(false);
      },
      UNAVAILABLE.notReady,
    ],
    [
      "in a Wayland session, which keeps the screen from applications",
      (h: Harness) => h.flow.attach(),
      UNAVAILABLE.wayland,
      { screenWithheld: true },
    ],
  ])(
    "cannot start another %s",
    async (_, setUp, reason, options: { screenWithheld?: boolean } = {}) => {
      const never = new Promise<unknown>(() => undefined);
      const h = harness({ upload: () => never, ...options });
      await setUp(h);
      expect(h.flow.unavailableReason()).toBe(reason);
      const before = h.calls.length;
      h.flow.start();
      await h.settle();
      expect(h.calls.length).toBe(before);
    },
  );

  it("after a cancellation a new request starts with a new id, and the old one's capture is ignored", async () => {
    const h = harness();
    await opened(h);
    h.emit("region-selector-closed", request());
    expect(h.flow.unavailableReason()).toBeNull();
    h.flow.start();
    await h.settle();
    expect(h.flow.state.pending).toEqual(request(2));
    h.emit("region-captured", { ...request(1), pngBase64: PNG });
    await h.settle();
    expect(h.uploads).toEqual([]);
    expect(h.flow.state.status).toBe("selecting");
  });

  it("an upload that finishes after the view closed changes nothing", async () => {
    let finish: (value: unknown) => void = () => undefined;
    const h = harness({ upload: () => new Promise((done) => (finish = done)) });
    await opened(h);
    const listener = vi.fn();
    h.flow.subscribe(listener);
    h.emit("region-captured", { ...request(), pngBase64: PNG });
    h.flow.dispose();
    listener.mockClear();
    finish({});
    await h.settle();
    expect(listener).not.toHaveBeenCalled();
  });
});
