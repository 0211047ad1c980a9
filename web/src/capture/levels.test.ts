import { describe, expect, it } from "vitest";
import {
  chipAdvice,
  chipBars,
  chipState,
  LevelTracker,
  litBars,
  peakLevel,
  rmsLevel,
} from "./levels";

describe("level scales", () => {
  it.each([
    [0, 0],
    [-1, 0],
    [1, 1],
    [0.1, 0.6],
    [0.001, 0],
  ])("peak %f → %f", (peak, level) => expect(peakLevel(peak)).toBeCloseTo(level, 6));

  it.each([
    [0, 0],
    [1, 1],
    [0.01, 1 / 3],
    [0.001, 0],
  ])("rms %f → %f", (rms, level) => expect(rmsLevel(rms)).toBeCloseTo(level, 6));

  it.each([
    [0.04, [false, false, false, false, false]],
    [0.08, [true, false, false, false, false]],
    [0.45, [true, true, true, false, false]],
    [1, [true, true, true, true, true]],
  ])("five bars at %f", (level, bars) => expect(litBars(level)).toEqual(bars));

  it.each([
    [0.2, [false, false, false]],
    [0.46, [true, true, false]],
    [0.75, [true, true, true]],
  ])("three chip bars at %f (rounded)", (level, bars) => expect(chipBars(level)).toEqual(bars));
});

describe("LevelTracker", () => {
  it("jumps up at once and decays slowly", () => {
    const tracker = new LevelTracker();
    tracker.feed(1, 0);
    expect(tracker.level).toBe(1);
    tracker.feed(0, 50);
    expect(tracker.level).toBeCloseTo(0.85, 6);
    expect(tracker.lastSoundAt).toBe(0);
    expect(tracker.onAt).toBe(0);
    expect(tracker.lastFrameAt).toBe(50);
  });
});

describe("chipState", () => {
  const fed = (frames: Array<[rms: number, at: number]>) => {
    const tracker = new LevelTracker();
    for (const [rms, at] of frames) tracker.feed(rms, at);
    return tracker;
  };
  const base = { on: true, paused: false, channel: "mic" as const };

  it.each([
    ["off when the channel is off", fed([[0.5, 0]]), { ...base, on: false, now: 0 }, "off"],
    ["paused beats everything else", fed([[0.5, 0]]), { ...base, paused: true, now: 0 }, "paused"],
    ["waiting before any frame", fed([]), { ...base, now: 10_000 }, "waiting"],
    ["waiting after 2 s without frames", fed([[0.5, 0]]), { ...base, now: 2_001 }, "waiting"],
    [
      "hearing within 1.5 s of sound",
      fed([
        [0.5, 0],
        [0, 1_500],
      ]),
      { ...base, now: 1_500 },
      "hearing",
    ],
    [
      "quiet after 1.5 s of silence",
      fed([
        [0.5, 0],
        [0, 1_600],
      ]),
      { ...base, now: 1_600 },
      "quiet",
    ],
    [
      "mic silent after 45 s since the last sound",
      fed([
        [0.5, 0],
        [0, 45_000],
      ]),
      { ...base, now: 45_000 },
      "silent",
    ],
    [
      "mic silent counted from the first frame when nothing was ever heard",
      fed([
        [0, 1_000],
        [0, 46_000],
      ]),
      { ...base, now: 46_000 },
      "silent",
    ],
    [
      "other party still quiet at 45 s",
      fed([
        [0.5, 0],
        [0, 45_000],
      ]),
      { ...base, channel: "system" as const, now: 45_000 },
      "quiet",
    ],
    [
      "other party silent at 75 s",
      fed([
        [0.5, 0],
        [0, 75_000],
      ]),
      { ...base, channel: "system" as const, now: 75_000 },
      "silent",
    ],
  ])("%s", (_name, tracker, context, state) => {
    expect(chipState(tracker, context)).toBe(state);
  });

  it("advises only when waiting or silent", () => {
    expect(chipAdvice("waiting", "mic")).toMatch(/^No sound is arriving from your microphone/);
    expect(chipAdvice("silent", "system")).toMatch(/^Nothing heard from the interviewer's audio/);
    expect(chipAdvice("quiet", "mic")).toBeNull();
  });
});
