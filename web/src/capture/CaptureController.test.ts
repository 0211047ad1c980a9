import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HostError } from "../bridge";
import { CaptureController, type CaptureControllerDeps } from "./CaptureController";
import { CaptureIds } from "./captureIds";
import type { AudioEvent, CaptureStartResult, LaunchConfig } from "./types";

const PCM = btoa(String.fromCharCode(1, 2, 3, 4));
const OK: CaptureStartResult = { mic: true, system: true, micError: null, systemError: null };

interface Call {
  cmd: string;
  args: Record<string, unknown>;
  resolve: (value: unknown) => void;
  reject: (reason: unknown) => void;
}

function harness(launch: LaunchConfig = { systemAudio: true, systemDevice: "default" }) {
  const calls: Call[] = [];
  const handlers: Array<(event: AudioEvent) => void> = [];
  const sent: Array<[number, number[]]> = [];
  let forwarding = true;
  const deps: CaptureControllerDeps = {
    launch,
    invoke: (cmd, args) =>
      new Promise((resolve, reject) => {
        calls.push({ cmd, args: args as Record<string, unknown>, resolve, reject });
        if (cmd === "stop_capture") resolve(null);
      }),
    openChannel: (onMessage) => {
      handlers.push(onMessage);
      return { close: () => undefined };
    },
    sendAudio: (channel, pcm) => sent.push([channel, [...pcm]]),
    mayForward: () => forwarding,
    now: () => Date.now(),
    ids: new CaptureIds(() => 0.5),
  };
  const controller = new CaptureController(deps);
  const starts = () => calls.filter((c) => c.cmd === "start_capture");
  return {
    controller,
    calls,
    starts,
    sent,
    /** Delivers an event on the channel of the n-th start (the latest by default). */
    emit: (event: AudioEvent, start = handlers.length - 1) => handlers[start]!(event),
    hold: (value: boolean) => (forwarding = !value),
    settle: async (result: CaptureStartResult | { error: string }, start = starts().length - 1) => {
      const call = starts()[start]!;
      if ("error" in result) call.reject(new HostError(result.error));
      else call.resolve(result);
      await vi.runAllTicks();
      await Promise.resolve();
      await Promise.resolve();
    },
  };
}

describe("CaptureController", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("starts with a fresh id from the random base and the launch arguments", async () => {
    const h = harness({ systemAudio: true, systemProcessId: 42, systemProcessExe: "zoom.exe" });
    void h.controller.start();
    expect(h.starts()[0]!.args).toMatchObject({
      captureId: 500_000_000_001,
      micDeviceId: null,
      systemAudio: true,
      systemProcessId: 42,
      systemProcessExe: "zoom.exe",
      systemDevice: null,
    });
    expect(h.controller.getSnapshot()).toMatchObject({
      restarting: true,
      health: { mic: "recovering", system: "recovering" },
    });
    await h.settle(OK);
    expect(h.controller.getSnapshot()).toMatchObject({
      restarting: false,
      health: { mic: "active", system: "active" },
    });
  });

  it("ignores a restart while a start is in progress, then takes the next id", async () => {
    const h = harness();
    void h.controller.start();
    void h.controller.start();
    expect(h.starts()).toHaveLength(1);
    await h.settle(OK);
    void h.controller.start();
    expect(h.starts()[1]!.args.captureId).toBe(500_000_000_002);
  });

  it("drops events and results of an earlier capture and after the stop", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle(OK);
    void h.controller.start();
    h.emit({ kind: "frame", channel: 0, pcm: PCM, rms: 0.5 }, 0);
    h.emit({ kind: "error", channel: 0, message: "Microphone didn't start" }, 0);
    expect(h.sent).toEqual([]);
    expect(h.controller.getSnapshot().messages.mic).toBeNull();
    h.emit({ kind: "frame", channel: 1, pcm: PCM, rms: 0.5 });
    expect(h.sent).toEqual([[1, [1, 2, 3, 4]]]);
    h.controller.stop();
    expect(h.calls.at(-1)).toMatchObject({
      cmd: "stop_capture",
      args: { captureId: 500_000_000_002 },
    });
    h.emit({ kind: "frame", channel: 1, pcm: PCM, rms: 0.5 });
    await h.settle({ error: "Audio capture was stopped before it started." });
    expect(h.sent).toHaveLength(1);
    expect(h.controller.getSnapshot().messages.general).toBeNull();
  });

  it("moves the meters but sends nothing while forwarding is held", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle(OK);
    h.hold(true);
    h.emit({ kind: "frame", channel: 0, pcm: PCM, rms: 1 });
    expect(h.sent).toEqual([]);
    expect(h.controller.trackers.mic.level).toBe(1);
    expect(h.controller.micAmplitude).toBe(1);
    h.hold(false);
    h.emit({ kind: "frame", channel: 0, pcm: PCM, rms: 1 });
    expect(h.sent).toEqual([[0, [1, 2, 3, 4]]]);
  });

  it("shows device status; restored and switched messages go after 4 s, lost stays", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle(OK);
    h.emit({ kind: "status", channel: 0, state: "lost", device: "USB Mic" });
    expect(h.controller.getSnapshot().health.mic).toBe("recovering");
    vi.advanceTimersByTime(10_000);
    expect(h.controller.getSnapshot().messages.mic).toBe(
      "Microphone disconnected (USB Mic) — reconnecting…",
    );
    h.emit({ kind: "status", channel: 0, state: "restored", device: "USB Mic" });
    expect(h.controller.getSnapshot().health.mic).toBe("active");
    expect(h.controller.getSnapshot().messages.mic).toBe("Microphone reconnected.");
    vi.advanceTimersByTime(3_999);
    expect(h.controller.getSnapshot().messages.mic).toBe("Microphone reconnected.");
    vi.advanceTimersByTime(1);
    expect(h.controller.getSnapshot().messages.mic).toBeNull();

    h.emit({ kind: "status", channel: 1, state: "switched", device: "Headset" });
    vi.advanceTimersByTime(2_000);
    h.emit({ kind: "status", channel: 1, state: "lost", device: "" });
    vi.advanceTimersByTime(4_000);
    expect(h.controller.getSnapshot().messages.system).toBe(
      "Interviewer audio disconnected — reconnecting…",
    );
  });

  it("mutes a channel on an error event", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle(OK);
    h.emit({ kind: "error", channel: 1, message: "System audio: Access is denied." });
    expect(h.controller.getSnapshot()).toMatchObject({
      health: { system: "muted" },
      messages: { system: expect.stringMatching(/^Windows refused access to the meeting audio/) },
    });
  });

  it.each([
    [
      "meeting audio failed, microphone works",
      { mic: true, system: false, micError: null, systemError: "System audio didn't start" },
      { mic: "active", system: "muted" },
      {
        mic: null,
        system:
          "Couldn't start the meeting audio. Check it's connected, then click Retry. Microphone capture is available; meeting audio is not.",
      },
    ],
    [
      "microphone failed, meeting audio works",
      { mic: false, system: true, micError: "Microphone: in use (0x8889000A)", systemError: null },
      { mic: "muted", system: "active" },
      {
        mic: "Another app is holding the microphone for itself. Close that app (or turn off its exclusive mode), then click Retry. Meeting audio capture is available.",
        system: null,
      },
    ],
  ])("reads the start result: %s", async (_name, result, health, messages) => {
    const h = harness();
    void h.controller.start();
    await h.settle(result);
    expect(h.controller.getSnapshot()).toMatchObject({ health, messages });
  });

  it("a failed start mutes both channels with a general message", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle({ error: "Mirel is restarting to finish an update." });
    expect(h.controller.getSnapshot()).toMatchObject({
      restarting: false,
      health: { mic: "muted", system: "muted" },
      messages: { general: "Mirel is restarting to finish an update. It's back in a moment." },
    });
  });

  it("leaves the other party not selected when the launch does not capture it", async () => {
    const h = harness({ systemAudio: false });
    void h.controller.start();
    expect(h.controller.getSnapshot().health.system).toBe("not_selected");
    await h.settle({ mic: true, system: false, micError: null, systemError: null });
    expect(h.controller.getSnapshot().health).toEqual({ mic: "active", system: "not_selected" });
  });

  it("resets a channel's meter when it turns on again", async () => {
    const h = harness();
    void h.controller.start();
    await h.settle(OK);
    h.emit({ kind: "frame", channel: 0, pcm: PCM, rms: 1 });
    h.emit({ kind: "status", channel: 0, state: "lost", device: "" });
    h.emit({ kind: "status", channel: 0, state: "restored", device: "Mic" });
    expect(h.controller.trackers.mic.lastFrameAt).toBeNull();
    expect(h.controller.trackers.mic.level).toBe(0);
  });

  it("a stop while the start is pending clears Restarting and stops the capture once it runs", async () => {
    const h = harness();
    void h.controller.start();
    expect(h.controller.getSnapshot().restarting).toBe(true);
    const id = h.starts()[0]!.args.captureId;
    h.controller.stop();
    expect(h.controller.getSnapshot().restarting).toBe(false);
    const stopsBefore = h.calls.filter((c) => c.cmd === "stop_capture").length;
    await h.settle(OK);
    expect(h.controller.getSnapshot().restarting).toBe(false);
    const stops = h.calls.filter((c) => c.cmd === "stop_capture");
    expect(stops.length).toBe(stopsBefore + 1);
    expect(stops.at(-1)!.args).toEqual({ captureId: id });
  });

  it("a restart after a stop and reopen while the first start hangs is not blocked", async () => {
    const h = harness();
    void h.controller.start();
    h.controller.stop();
    h.controller.reopen();
    void h.controller.start();
    expect(h.starts()).toHaveLength(2);
    await h.settle(OK, 1);
    expect(h.controller.getSnapshot().restarting).toBe(false);
    await h.settle(OK, 0);
    expect(h.controller.getSnapshot().restarting).toBe(false);
    expect(h.controller.getSnapshot().health.mic).toBe("active");
  });
});
