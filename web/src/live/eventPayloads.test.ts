import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LocalSettingsStore } from "../bridge/settingsStore";
import { statusChip } from "../panel/statusChip";
import { LiveSessionController } from "./liveSessionController";
import { scriptedSockets } from "./testing/scriptedSocket";

async function openSession() {
  const { sockets, factory } = scriptedSockets();
  const controller = new LiveSessionController({
    apiBaseUrl: "http://127.0.0.1:8787",
    sessionId: "s1",
    getTicket: async () => "t",
    requestedSettings: {},
    createSocket: factory,
    store: new LocalSettingsStore(() => undefined),
  });
  controller.start();
  await vi.advanceTimersByTimeAsync(0);
  const socket = sockets[0]!;
  socket.serverOpen();
  const deliver = (type: string, data: object) =>
    socket.serverMessage(JSON.stringify({ v: 1, type, ts: 1, data }));
  return { controller, deliver };
}

describe("server event payloads at the socket boundary", () => {
  let warn: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.useFakeTimers();
    warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    warn.mockRestore();
  });

  it.each([
    ["session.started", { state: "warp_speed", settings: {} }, "listening"],
    ["session.started", { settings: null }, "listening"],
    ["session.paused", { state: 7 }, "paused"],
    ["session.ended", {}, "ended"],
    ["state.changed", {}, "listening"],
    ["state.changed", { state: "generating" }, "generating"],
  ])("%s %j gives state %s and a drawable status chip", async (type, data, expected) => {
    const { controller, deliver } = await openSession();
    deliver(type, data);
    const state = controller.getState();
    expect(state.state).toBe(expected);
    expect(statusChip(state).text).toEqual(expect.any(String));
  });

  it("logs the unknown value without the payload's other fields", async () => {
    const { deliver } = await openSession();
    deliver("state.changed", { state: "warp_speed" });
    expect(warn).toHaveBeenCalledWith(expect.stringContaining('unknown state "warp_speed"'));
  });

  it("drops events that lack the ids they act on, keeps the rest applying", async () => {
    const { controller, deliver } = await openSession();
    deliver("transcript.final", { speaker: "interviewer", text: "hi", start_ms: 0, end_ms: 1 });
    deliver("answer.chunk", { answer_id: "a1" });
    deliver("provider.status", { provider: "quantum", state: "down" });
    deliver("transcript.final", { turn_id: "t1", speaker: "robot", text: "hi" });
    const state = controller.getState();
    expect(state.answerOrder).toEqual([]);
    expect(state.providers).toEqual({});
    expect(state.turnOrder).toEqual(["t1"]);
    expect(state.turns.get("t1")?.speaker).toBe("unknown");
  });
});
