import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HostError } from "../bridge";
import { AudioTest } from "./AudioTest";
import { CaptureIds } from "./captureIds";
import type { AudioEvent } from "./types";

function harness() {
  const calls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
  const handlers: Array<(event: AudioEvent) => void> = [];
  let answer: () => Promise<unknown> = () =>
    Promise.resolve({ mic: true, system: true, micError: null, systemError: null });
  const test = new AudioTest({
    invoke: (cmd, args) => {
      calls.push({ cmd, args: args as Record<string, unknown> });
      return cmd === "start_capture" ? answer() : Promise.resolve(null);
    },
    openChannel: (onMessage) => {
      handlers.push(onMessage);
      return { close: () => undefined };
    },
    now: () => Date.now(),
    ids: new CaptureIds(() => 0.25),
  });
  return {
    test,
    calls,
    emit: (event: AudioEvent, start = handlers.length - 1) => handlers[start]!(event),
    answerWith: (next: () => Promise<unknown>) => (answer = next),
  };
}

describe("AudioTest", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it("reads Measuring… first, then No audio, and stops by itself after 30 s", async () => {
    const h = harness();
    await h.test.start({ systemAudio: true, systemDevice: "default" });
    expect(h.test.getSnapshot().mic?.verdict.text).toBe("Measuring…");
    await vi.advanceTimersByTimeAsync(2_000);
    expect(h.test.getSnapshot().mic?.verdict.kind).toBe("no_audio");
    expect(h.test.getSnapshot().system?.verdict.text).toMatch(
      /^No audio is arriving from the interviewer's audio\./,
    );
    await vi.advanceTimersByTimeAsync(28_000);
    expect(h.test.getSnapshot()).toMatchObject({ running: false, done: true });
    expect(h.calls.at(-1)).toEqual({ cmd: "stop_capture", args: { captureId: 250_000_000_001 } });
  });

  it("measures frames, zeroes the bars on stop and ignores a finished test's events", async () => {
    const h = harness();
    await h.test.start({ systemAudio: false });
    for (let i = 0; i < 60; i++) {
      h.emit({ kind: "frame", channel: 0, pcm: "", rms: 0.1 });
      await vi.advanceTimersByTimeAsync(50);
    }
    expect(h.test.getSnapshot().mic).toMatchObject({
      verdict: { kind: "ok", text: "Your microphone sounds good." },
      summary: { frames: 60, delivery: 1 },
    });
    expect(h.test.getSnapshot().system).toBeNull();
    h.test.stop();
    h.emit({ kind: "frame", channel: 0, pcm: "", rms: 0.1 });
    expect(h.test.getSnapshot().mic).toMatchObject({ level: 0, summary: { frames: 60 } });
  });

  it("logs statuses and errors and shows them with the test's action", async () => {
    const h = harness();
    h.answerWith(() =>
      Promise.resolve({
        mic: true,
        system: false,
        micError: null,
        systemError: "System audio didn't start",
      }),
    );
    await h.test.start({ systemAudio: true });
    expect(h.test.getSnapshot().message).toBe(
      "Couldn't start the meeting audio. Check it's connected, then press Test audio again.",
    );
    await vi.advanceTimersByTimeAsync(1_250);
    h.emit({ kind: "status", channel: 0, state: "fallback", device: "Built-in" });
    expect(h.test.getSnapshot().message).toBe(
      "Your chosen microphone isn't connected — using Built-in.",
    );
    expect(h.test.getSnapshot().log).toEqual([
      { t: 0, channel: "system", kind: "error", detail: "System audio didn't start" },
      { t: 1.3, channel: "mic", kind: "status", detail: "fallback: Built-in" },
    ]);
  });

  it("a failed start is logged at time 0 on the microphone", async () => {
    const h = harness();
    h.answerWith(() => Promise.reject(new HostError("No audio available")));
    await h.test.start({ systemAudio: false });
    expect(h.test.getSnapshot()).toMatchObject({
      message: "Couldn't start the microphone. Check it's connected, then press Test audio again.",
      log: [{ t: 0, channel: "mic", kind: "error", detail: "No audio available" }],
    });
  });
});
