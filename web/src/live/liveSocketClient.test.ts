import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  LiveSocketClient,
  type ConnectionInfo,
  type ConnectionStatus,
  type LiveSocketClientOptions,
} from "./liveSocketClient";
import { scriptedSockets, type ScriptedSocket } from "./testing/scriptedSocket";

interface StatusReport {
  status: ConnectionStatus;
  detail?: string;
  info?: ConnectionInfo;
}

function ticketError(status: number, message = "", code = "http_error", details = {}) {
  return Object.assign(new Error(message), { status, code, details });
}

function setup(overrides: Partial<LiveSocketClientOptions> = {}) {
  const { sockets, factory } = scriptedSockets();
  let ticketCount = 0;
  const getTicket = vi.fn(async () => `ticket-${++ticketCount}`);
  const client = new LiveSocketClient({
    apiBaseUrl: "http://127.0.0.1:8787",
    sessionId: "s1",
    getTicket,
    createSocket: factory,
    random: () => 0.5,
    onOpen: (c) => c.send("session.start", { settings: { length: "short" } }),
    ...overrides,
  });
  const reports: StatusReport[] = [];
  client.onStatus((status, detail, info) => reports.push({ status, detail, info }));
  const last = (): ScriptedSocket => {
    const socket = sockets.at(-1);
    if (!socket) throw new Error("no socket was created");
    return socket;
  };
  return { client, sockets, getTicket, reports, last };
}

/** Lets ticket promises settle without moving the clock. */
const settle = () => vi.advanceTimersByTimeAsync(0);

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("socket address", () => {
  it.each([
    ["https://api.mirel.test/", "s1", "abc", "wss://api.mirel.test/v1/sessions/s1/live?ticket=abc"],
    [
      "HTTP://127.0.0.1:8787//",
      "a/b c",
      "t+1=/&",
      "ws://127.0.0.1:8787/v1/sessions/a%2Fb%20c/live?ticket=t%2B1%3D%2F%26",
    ],
    [
      "http://localhost:1/api",
      "x?y#z",
      "t",
      "ws://localhost:1/api/v1/sessions/x%3Fy%23z/live?ticket=t",
    ],
  ])("%s with session %s and ticket %s", async (apiBaseUrl, sessionId, ticket, expected) => {
    const { client, last } = setup({ apiBaseUrl, sessionId, getTicket: async () => ticket });
    client.connect();
    await settle();
    expect(last().url).toBe(expected);
    expect(last().binaryType).toBe("arraybuffer");
  });
});

describe("opening", () => {
  it("fetches a fresh ticket for every attempt and sends session.start first", async () => {
    const { client, sockets, getTicket, reports, last } = setup();
    client.connect();
    expect(reports.map((r) => r.status)).toEqual(["connecting"]);
    await settle();
    last().serverOpen();
    last().serverClose(1006);
    await vi.advanceTimersByTimeAsync(500);
    last().serverOpen();
    expect(getTicket).toHaveBeenCalledTimes(2);
    expect(sockets.map((s) => new URL(s.url).searchParams.get("ticket"))).toEqual([
      "ticket-1",
      "ticket-2",
    ]);
    expect(last().sentMessages()[0]).toMatchObject({
      type: "session.start",
      data: { settings: { length: "short" } },
    });
    expect(reports.map((r) => r.status)).toEqual([
      "connecting",
      "open",
      "reconnecting",
      "reconnecting",
      "open",
    ]);
  });

  it("tells onOpen whether the client had been open before", async () => {
    const onOpen = vi.fn();
    const { client, last } = setup({ onOpen });
    client.connect();
    await settle();
    last().serverOpen();
    last().serverClose(1011);
    await vi.advanceTimersByTimeAsync(500);
    last().serverOpen();
    expect(onOpen.mock.calls.map((call) => call[1])).toEqual([false, true]);
  });

  it("connect() does nothing while an attempt is already under way", async () => {
    const { client, getTicket } = setup();
    client.connect();
    client.connect();
    await settle();
    client.connect();
    expect(getTicket).toHaveBeenCalledTimes(1);
  });
});

describe("queue and audio", () => {
  it("delivers the last 64 of 70 messages sent while reconnecting, in order, after session.start", async () => {
    const { client, last } = setup();
    client.connect();
    await settle();
    last().serverOpen();
    last().serverClose(1006);
    expect(client.connectionStatus()).toBe("reconnecting");
    for (let i = 1; i <= 70; i++) client.send("chat.message", { text: `m${i}` });
    await vi.advanceTimersByTimeAsync(500);
    last().serverOpen();
    const sent = last().sentMessages();
    expect(sent[0]?.type).toBe("session.start");
    expect(sent.slice(1).map((m) => m.data.text)).toEqual(
      Array.from({ length: 64 }, (_, i) => `m${i + 7}`),
    );
  });

  it("sends at once while open, with the envelope and the current time", async () => {
    vi.setSystemTime(1_700_000_000_000);
    const { client, last } = setup({ onOpen: undefined });
    client.connect();
    await settle();
    last().serverOpen();
    client.send("answer.pin", { answer_id: "a1", pinned: true });
    expect(JSON.parse(last().sent[0] as string)).toEqual({
      v: 1,
      type: "answer.pin",
      ts: 1_700_000_000_000,
      data: { answer_id: "a1", pinned: true },
    });
  });

  it("drops audio while not open and never queues it", async () => {
    const { client, last } = setup({ onOpen: undefined });
    expect(client.sendAudioBytes(0, new Uint8Array([1, 2]))).toBe(false);
    client.connect();
    await settle();
    last().serverOpen();
    last().serverClose(1006);
    expect(client.connectionStatus()).toBe("reconnecting");
    expect(client.sendAudioBytes(1, new Uint8Array([3, 4]))).toBe(false);
    expect(client.sendAudio(0, [5])).toBe(false);
    await vi.advanceTimersByTimeAsync(500);
    last().serverOpen();
    expect(last().sent).toEqual([]);
    expect(client.sendAudioBytes(1, new Uint8Array([3, 4]))).toBe(true);
    expect(client.sendAudio(0, [1, -2, undefined])).toBe(true);
    expect(last().sent).toEqual([
      new Uint8Array([1, 3, 4]),
      new Uint8Array([0, 1, 0, 0xfe, 0xff, 0, 0]),
    ]);
  });
});

describe("incoming frames", () => {
  it.each([
    ["not JSON", "{"],
    ["not an object", "[1]"],
    ["version 2", JSON.stringify({ v: 2, type: "state.changed", ts: 1, data: {} })],
    ["unknown type", JSON.stringify({ v: 1, type: "state.exploded", ts: 1, data: {} })],
    ["null data", JSON.stringify({ v: 1, type: "state.changed", ts: 1, data: null })],
    ["binary frame", new ArrayBuffer(4)],
  ])("ignores %s", async (_name, frame) => {
    const { client, last } = setup();
    const events = vi.fn();
    client.on(events);
    client.connect();
    await settle();
    last().serverOpen();
    last().serverMessage(frame);
    expect(events).not.toHaveBeenCalled();
  });

  it("passes valid events on, and ignores a replaced socket", async () => {
    const { client, sockets, last } = setup();
    const events = vi.fn();
    client.on(events);
    client.connect();
    await settle();
    last().serverOpen();
    const text = JSON.stringify({
      v: 1,
      type: "state.changed",
      ts: 1,
      data: { state: "listening" },
    });
    last().serverMessage(text);
    expect(events).toHaveBeenCalledWith(expect.objectContaining({ type: "state.changed" }));
    client.close();
    sockets[0]?.serverMessage(text);
    expect(events).toHaveBeenCalledTimes(1);
  });
});

describe("closes", () => {
  it.each<[number, string, StatusReport, boolean]>([
    [1000, "", { status: "closed", detail: undefined, info: undefined }, false],
    [4001, "Unauthorized", { status: "closed", detail: "Unauthorized", info: undefined }, false],
    [
      4009,
      "Session ended",
      { status: "closed", detail: "Session ended", info: { code: "session_ended" } },
      false,
    ],
    [4029, "", { status: "closed", detail: undefined, info: undefined }, false],
    [1006, "", { status: "reconnecting", detail: "connection lost (1006)" }, true],
    [1011, "server restarting", { status: "reconnecting", detail: "server restarting" }, true],
  ])("close code %i (%s)", async (code, reason, expected, retries) => {
    const { client, getTicket, reports, last } = setup();
    client.connect();
    await settle();
    last().serverOpen();
    last().serverClose(code, reason);
    expect(reports.at(-1)).toEqual(expected);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(getTicket).toHaveBeenCalledTimes(retries ? 2 : 1);
  });

  it("close() closes the socket with 1000, reports closed and ignores the socket's later close", async () => {
    const { client, sockets, getTicket, reports, last } = setup();
    client.connect();
    await settle();
    last().serverOpen();
    client.close();
    expect(sockets[0]?.closedWith).toEqual({ code: 1000, reason: "client closed" });
    sockets[0]?.serverClose(1006);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(reports.at(-1)?.status).toBe("closed");
    expect(getTicket).toHaveBeenCalledTimes(1);
  });

  it("close() cancels a scheduled retry", async () => {
    const { client, getTicket, last } = setup();
    client.connect();
    await settle();
    last().serverClose(1006);
    client.close();
    await vi.advanceTimersByTimeAsync(60_000);
    expect(getTicket).toHaveBeenCalledTimes(1);
  });
});

describe("ticket failures", () => {
  it.each<[string, Error, StatusReport]>([
    [
      "409 without a service code",
      ticketError(409, "This session has ended."),
      { status: "closed", detail: "This session has ended.", info: { code: "session_ended" } },
    ],
    [
      "401 without a message",
      ticketError(401),
      { status: "closed", detail: "Not authorized for this session", info: { code: "http_401" } },
    ],
    [
      "409 naming another live session",
      ticketError(409, "Another session is live.", "live_session_active", { session_id: "s0" }),
      {
        status: "closed",
        detail: "Another session is live.",
        info: { code: "live_session_active", sessionId: "s0" },
      },
    ],
    [
      "404 with a non-text session id",
      ticketError(404, "No such session", "not_found", { session_id: 7 }),
      { status: "closed", detail: "No such session", info: { code: "not_found" } },
    ],
  ])("%s closes without retrying", async (_name, error, expected) => {
    const getTicket = vi.fn(() => Promise.reject(error));
    const { client, reports } = setup({ getTicket });
    client.connect();
    await settle();
    expect(reports.at(-1)).toEqual(expected);
    await vi.advanceTimersByTimeAsync(60_000);
    expect(getTicket).toHaveBeenCalledTimes(1);
  });

  it("a 500 retries with a new ticket request", async () => {
    const getTicket = vi
      .fn<() => Promise<string>>()
      .mockRejectedValueOnce(ticketError(500, "Server error"))
      .mockResolvedValue("t2");
    const { client, sockets, reports } = setup({ getTicket });
    client.connect();
    await settle();
    expect(reports.at(-1)).toEqual({ status: "reconnecting", detail: "Server error" });
    expect(sockets).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(500);
    expect(getTicket).toHaveBeenCalledTimes(2);
    expect(sockets).toHaveLength(1);
  });

  it("close() during an outstanding ticket request discards the ticket", async () => {
    let resolveTicket: (ticket: string) => void = () => {};
    const getTicket = () => new Promise<string>((resolve) => (resolveTicket = resolve));
    const { client, sockets, reports } = setup({ getTicket });
    client.connect();
    client.close();
    resolveTicket("late");
    await settle();
    expect(sockets).toHaveLength(0);
    expect(reports.at(-1)?.status).toBe("closed");
  });

  it("a late ticket from before close() and connect() does not open a second socket", async () => {
    const resolvers: ((ticket: string) => void)[] = [];
    const getTicket = () => new Promise<string>((resolve) => resolvers.push(resolve));
    const { client, sockets } = setup({ getTicket });
    client.connect();
    client.close();
    client.connect();
    resolvers[0]?.("stale");
    resolvers[1]?.("fresh");
    await settle();
    expect(sockets.map((s) => new URL(s.url).searchParams.get("ticket"))).toEqual(["fresh"]);
  });
});

describe("retry schedule", () => {
  it("retries twelve times on the doubling schedule, then gives up on the thirteenth failure", async () => {
    const getTicket = vi.fn(() => Promise.reject(ticketError(503, "Service unavailable")));
    const { client, reports } = setup({ getTicket });
    client.connect();
    await settle();
    const delays = [500, 1000, 2000, 4000, 8000, 8000, 8000, 8000, 8000, 8000, 8000, 8000];
    for (const [i, delay] of delays.entries()) {
      expect(getTicket).toHaveBeenCalledTimes(i + 1);
      await vi.advanceTimersByTimeAsync(delay - 1);
      expect(getTicket).toHaveBeenCalledTimes(i + 1);
      await vi.advanceTimersByTimeAsync(1);
    }
    expect(getTicket).toHaveBeenCalledTimes(13);
    expect(reports.at(-1)).toEqual({
      status: "closed",
      detail: "Gave up reconnecting: Service unavailable",
      info: undefined,
    });
    await vi.advanceTimersByTimeAsync(60_000);
    expect(getTicket).toHaveBeenCalledTimes(13);
  });

  it.each([
    [0, 375],
    [0.999, 625],
  ])("jitter factor from random %f gives a first delay of %i ms", async (r, delay) => {
    const getTicket = vi.fn(() => Promise.reject(ticketError(0, "offline")));
    const { client } = setup({ getTicket, random: () => r });
    client.connect();
    await settle();
    await vi.advanceTimersByTimeAsync(delay - 1);
    expect(getTicket).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(getTicket).toHaveBeenCalledTimes(2);
  });

  it("a successful open resets the count", async () => {
    let fail = true;
    const getTicket = vi.fn(() =>
      fail ? Promise.reject(ticketError(500, "down")) : Promise.resolve("t"),
    );
    const { client, reports, last } = setup({ getTicket });
    client.connect();
    await settle();
    await vi.advanceTimersByTimeAsync(500 + 1000 + 2000 + 4000 + 8000 * 6); // 11 failures
    fail = false;
    await vi.advanceTimersByTimeAsync(8000);
    last().serverOpen();
    expect(client.connectionStatus()).toBe("open");
    fail = true;
    last().serverClose(1006);
    await vi.advanceTimersByTimeAsync(500 + 1000 + 2000 + 4000 + 8000 * 7); // 12 more
    expect(client.connectionStatus()).toBe("reconnecting");
    await vi.advanceTimersByTimeAsync(8000);
    expect(reports.at(-1)?.detail).toBe("Gave up reconnecting: down");
  });

  it("a later connect() after giving up starts again, as reconnecting once it had been open", async () => {
    const { client, reports, last } = setup();
    client.connect();
    await settle();
    last().serverOpen();
    last().serverClose(4009);
    client.connect();
    expect(reports.at(-1)?.status).toBe("reconnecting");
  });

  it("a socket factory that throws counts as a failed attempt, without quoting the ticket", async () => {
    const createSocket = vi.fn((url: string) => {
      throw new SyntaxError(`The URL '${url}' is invalid.`);
    });
    const { client, reports } = setup({ createSocket });
    client.connect();
    await settle();
    expect(reports.at(-1)).toEqual({
      status: "reconnecting",
      detail: "could not open the live connection",
    });
  });
});

describe("options", () => {
  it("keeps a default when a caller passes an option as undefined", async () => {
    const opened: string[] = [];
    const { sockets, factory } = scriptedSockets();
    // Constructed with `new`, as the default factory does.
    vi.stubGlobal(
      "WebSocket",
      vi.fn(function (url: string) {
        opened.push(url);
        return factory(url);
      }),
    );
    try {
      const { client } = setup({ createSocket: undefined, maxAttempts: undefined });
      client.connect();
      await settle();
      expect(opened).toEqual(["ws://127.0.0.1:8787/v1/sessions/s1/live?ticket=ticket-1"]);
      expect(sockets).toHaveLength(1);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
