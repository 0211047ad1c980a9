import { act, renderHook } from "@testing-library/react";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LocalSettingsStore } from "../bridge/settingsStore";
import type { LiveSessionActions } from "./liveActionsController";
import { LiveSessionController } from "./liveSessionController";
import { initialRequestedSettings, rememberedSettings } from "./preferences";
import { answered, ev, question, started } from "./testing/events";
import { scriptedSockets } from "./testing/scriptedSocket";
import { useLiveSession } from "./useLiveSession";

function memoryStore(values: Record<string, string> = {}) {
  const store = new LocalSettingsStore(() => undefined);
  for (const [key, value] of Object.entries(values)) store.setItem(key, value);
  return store;
}

async function openSession(requestedSettings = {}) {
  const { sockets, factory } = scriptedSockets();
  const store = memoryStore();
  const controller = new LiveSessionController({
    apiBaseUrl: "http://127.0.0.1:8787",
    sessionId: "s1",
    getTicket: async () => "t",
    requestedSettings,
    createSocket: factory,
    store,
  });
  controller.start();
  await vi.advanceTimersByTimeAsync(0);
  const socket = sockets[0]!;
  socket.serverOpen();
  socket.sent.length = 0;
  const deliver = (...events: Parameters<typeof controller.dispatch>[0][]) =>
    events.forEach((event) => socket.serverMessage(JSON.stringify(event)));
  return { controller, socket, store, deliver, sockets };
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(1_700_000_000_000);
});
afterEach(() => vi.useRealTimers());

describe("actions", () => {
  it.each<[string, (a: LiveSessionActions) => void, { type: string; data: unknown }[]]>([
    [
      "answer trims the text and adds size and simpler",
      (a) => a.answer("  Why?  ", { size: "brief", simpler: true }),
      [{ type: "answer.request", data: { question_text: "Why?", size: "brief", simpler: true } }],
    ],
    ["answer without text", (a) => a.answer("   "), [{ type: "answer.request", data: {} }]],
    ["blank chat sends nothing", (a) => a.chat("  "), []],
    ["chat", (a) => a.chat(" Hi "), [{ type: "chat.message", data: { text: "Hi" } }]],
    ["clear", (a) => a.clear(), [{ type: "answer.clear", data: {} }]],
    ["stop", (a) => a.stop(), [{ type: "answer.stop", data: {} }]],
    ["end", (a) => a.end(), [{ type: "session.end", data: {} }]],
    [
      "toggling twice pauses then resumes",
      (a) => {
        a.togglePause();
        a.togglePause();
      },
      [
        { type: "session.pause", data: {} },
        { type: "session.resume", data: {} },
      ],
    ],
    [
      "experience auto is sent as null",
      (a) => a.setExperience("auto"),
      [{ type: "settings.update", data: { experience: null } }],
    ],
    [
      "coding language with a question re-asks it",
      (a) => a.setCodingLanguage("go", "Reverse a list"),
      [
        { type: "settings.update", data: { coding_language: "go" } },
        { type: "answer.request", data: { question_text: "Reverse a list" } },
      ],
    ],
    [
      "speaker correction",
      (a) => a.correctSpeaker("t1", "candidate"),
      [{ type: "speaker.correct", data: { turn_id: "t1", speaker: "candidate" } }],
    ],
    [
      "mock answer is trimmed and capped",
      (a) => a.mockAnswer(` ${"x".repeat(4100)} `),
      [{ type: "mock.answer", data: { text: "x".repeat(4000) } }],
    ],
    [
      "mock voice detail is capped",
      (a) => a.mockVoice("blocked", "l1", "y".repeat(200)),
      [{ type: "mock.voice", data: { event: "blocked", line_id: "l1", detail: "y".repeat(120) } }],
    ],
    [
      "simulate",
      (a) => a.simulate("technical_interview", 10),
      [{ type: "dev.simulate", data: { fixture: "technical_interview", speed: 10 } }],
    ],
  ])("%s", async (_name, act, expected) => {
    const { controller, socket } = await openSession();
    act(controller.actions);
    expect(socket.sentMessages()).toEqual(expected);
  });

  it("chat ids carry the time and a counter, and the message is pending", async () => {
    const { controller } = await openSession();
    controller.actions.chat("One");
    controller.actions.chat("Two");
    const state = controller.getState();
    expect(state.chat.map((c) => c.id)).toEqual(["u-1700000000000-1", "u-1700000000000-2"]);
    expect(state.pendingChat.map((p) => p.sentOpen)).toEqual([true, true]);
  });

  it("remembers response timing, thinking, experience and coding language", async () => {
    const { controller, store } = await openSession();
    controller.actions.setResponseTiming("patient");
    controller.actions.setThinking("max");
    controller.actions.setExperience("senior");
    controller.actions.setCodingLanguage("rust");
    controller.actions.setLength("short");
    expect(rememberedSettings(store)).toEqual({
      response_timing: "patient",
      thinking: "max",
      experience: "senior",
      coding_language: "rust",
    });
    expect(controller.getState().requestedSettings).toMatchObject({ length: "short" });
  });

  it("retry while pinned releases the pin, stops browsing and asks the question again", async () => {
    const { controller, socket, deliver } = await openSession();
    deliver(
      question("q1", "What is CAP?"),
      ...answered("a1", "q1"),
      question("q2"),
      ...answered("a2", "q2"),
    );
    controller.actions.viewAnswer("a1");
    controller.actions.pin("a1", true);
    socket.sent.length = 0;
    controller.actions.retry();
    expect(socket.sentMessages()).toEqual([
      { type: "answer.pin", data: { answer_id: "a1", pinned: false } },
      { type: "answer.request", data: { question_text: "What is CAP?" } },
    ]);
    const state = controller.getState();
    expect([state.pinnedAnswerId, state.viewedAnswerId]).toEqual([null, null]);
  });

  it("longer with a fixed length applies the next length, then asks", async () => {
    const { controller, socket, deliver } = await openSession({ length: "standard" });
    deliver(question("q1", "Explain sharding"), ...answered("a1", "q1"));
    controller.actions.longer();
    expect(socket.sentMessages()).toEqual([
      { type: "settings.update", data: { length: "detailed" } },
      { type: "answer.request", data: { question_text: "Explain sharding" } },
    ]);
  });

  it("stepping back and forward through the history", async () => {
    const { controller, deliver } = await openSession();
    deliver(...answered("a1", "q1"), ...answered("a2", "q2"));
    controller.actions.step(-1);
    expect(controller.getState().viewedAnswerId).toBe("a1");
    controller.actions.step(1);
    expect(controller.getState().viewedAnswerId).toBeNull();
  });
});

describe("opening", () => {
  it("each open sends session.start with the requested settings, then session.pause when paused", async () => {
    const { controller, sockets } = await openSession({ length: "short" });
    controller.actions.setStyle("story");
    controller.actions.pause();
    sockets[0]!.serverClose(1006);
    await vi.advanceTimersByTimeAsync(1000);
    sockets[1]!.serverOpen();
    expect(sockets[1]!.sentMessages().slice(0, 2)).toEqual([
      { type: "session.start", data: { settings: { length: "short", style: "story" } } },
      { type: "session.pause", data: {} },
    ]);
  });

  it("no session.pause after the session ended", async () => {
    const { controller, sockets, deliver } = await openSession();
    controller.actions.pause();
    deliver(ev("session.ended", { state: "ended", settings: {} }));
    sockets[0]!.serverClose(1006);
    await vi.advanceTimersByTimeAsync(1000);
    sockets[1]!.serverOpen();
    expect(sockets[1]!.sentMessages().map((m) => m.type)).toEqual(["session.start"]);
  });
});

describe("signing in again on the live screen", () => {
  it("reconnects a socket that closed for want of sign-in, and only then", async () => {
    const { controller, sockets } = await openSession();
    controller.actions.reconnectIfClosed();
    await vi.advanceTimersByTimeAsync(0);
    expect(sockets).toHaveLength(1);
    sockets[0]!.serverClose(4001, "Please sign in again.");
    expect(controller.getState().connection).toBe("closed");
    controller.actions.reconnectIfClosed();
    await vi.advanceTimersByTimeAsync(0);
    expect(sockets).toHaveLength(2);
  });
});

describe("initial requested settings", () => {
  it.each<[string, Record<string, unknown>, Record<string, string>, unknown]>([
    [
      "session shape and defaults",
      { auto_answer: false, length: "short", style: "story" },
      {},
      {
        auto_answer: false,
        length: "short",
        style: "story",
        response_timing: "balanced",
        thinking: "off",
      },
    ],
    [
      "remembered values, experience auto left out",
      {},
      {
        "mirel.responseTiming": "quick",
        "mirel.thinking": "low",
        "mirel.experience": "auto",
        "mirel.codingLanguage": "go",
      },
      { response_timing: "quick", thinking: "low", coding_language: "go" },
    ],
    [
      "values outside the allowed sets count as absent",
      { length: "epic", style: 3 },
      {
        "mirel.responseTiming": "slow",
        "mirel.thinking": "ultra",
        "mirel.experience": "guru",
        "mirel.codingLanguage": "cobol",
      },
      { response_timing: "balanced", thinking: "off" },
    ],
  ])("%s", (_name, session, stored, expected) => {
    expect(initialRequestedSettings(session, memoryStore(stored))).toEqual(expected);
  });
});

describe("useLiveSession", () => {
  it("connects on mount, follows events, and closes the socket on unmount", async () => {
    const { sockets, factory } = scriptedSockets();
    const getTicket = vi.fn(async () => "t");
    const { result, unmount } = renderHook(() =>
      useLiveSession({
        apiBaseUrl: "http://127.0.0.1:8787",
        sessionId: "s1",
        getTicket,
        requestedSettings: { length: "short" },
        createSocket: factory,
        store: memoryStore(),
      }),
    );
    expect(result.current.state.connection).toBe("connecting");
    await act(() => vi.advanceTimersByTimeAsync(0));
    act(() => {
      sockets[0]!.serverOpen();
      sockets[0]!.serverMessage(JSON.stringify(started("a1", "q1")));
    });
    expect(result.current.state.connection).toBe("open");
    expect(result.current.state.currentAnswerId).toBe("a1");
    expect(sockets[0]!.sentMessages()[0]?.type).toBe("session.start");
    unmount();
    expect(sockets[0]!.closedWith).toEqual({ code: 1000, reason: "client closed" });
    expect(getTicket).toHaveBeenCalledTimes(1);
  });

  it("under StrictMode's mount, unmount, mount there is one live socket", async () => {
    const { sockets, factory } = scriptedSockets();
    const { result } = renderHook(
      () =>
        useLiveSession({
          apiBaseUrl: "http://127.0.0.1:8787",
          sessionId: "s1",
          getTicket: async () => "t",
          requestedSettings: {},
          createSocket: factory,
          store: memoryStore(),
        }),
      { wrapper: StrictMode },
    );
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(sockets).toHaveLength(1);
    act(() => sockets[0]!.serverOpen());
    expect(result.current.state.connection).toBe("open");
  });

  it("does not connect when told not to", () => {
    const getTicket = vi.fn(async () => "t");
    const { result } = renderHook(() =>
      useLiveSession({
        apiBaseUrl: "http://127.0.0.1:8787",
        sessionId: "s1",
        getTicket,
        requestedSettings: {},
        autoConnect: false,
        store: memoryStore(),
      }),
    );
    expect(result.current.state.connection).toBe("closed");
    expect(getTicket).not.toHaveBeenCalled();
  });
});
