import { describe, expect, it } from "vitest";
import {
  addFrame,
  appendLog,
  MAX_LOG_ENTRIES,
  newStats,
  summarize,
  testedLine,
  verdict,
  type ChannelStats,
} from "./audioTestStats";
import { diagnosticsReport, redactNames } from "./diagnostics";

/** Frames every `every` ms from `from` (inclusive) to `to` (exclusive), all at one rms. */
function frames(rms: number, from: number, to: number, every = 50, stats = newStats()) {
  let out: ChannelStats = stats;
  for (let at = from; at < to; at += every) out = addFrame(out, rms, at);
  return out;
}

describe("audio test statistics", () => {
  it("counts gaps of 250 ms or more, silent and loud frames", () => {
    let stats = frames(0.1, 0, 500);
    stats = addFrame(stats, 0.001, 750); // a 300 ms gap, silent
    stats = addFrame(stats, 0.9, 1000); // a 250 ms gap, loud
    expect(stats).toMatchObject({ frames: 12, gaps: 2, longestGapMs: 300, silent: 1, loud: 1 });
    expect(stats.peakRms).toBe(0.9);
  });

  it("summarises delivery, shares and dBFS", () => {
    const stats = frames(0.1, 0, 2_000, 100); // half the expected frames
    const summary = summarize(stats, 0, 2_000);
    expect(summary).toEqual({
      seconds: 2,
      frames: 20,
      delivery: 0.5,
      dropouts: 0,
      longestGapMs: 100,
      silentShare: 0,
      loudShare: 0,
      peakDbfs: -20,
      averageDbfs: -20,
    });
    expect(testedLine(summary)).toEqual({
      text: "Tested for 2s",
      title: "received 50% · dropouts 0 · silent 0% · avg -20 dBFS, peak -20 dBFS",
    });
  });

  it("has no delivery before the first 50 ms and no levels without frames", () => {
    const summary = summarize(newStats(), 0, 40);
    expect(summary.delivery).toBeNull();
    expect(summary.peakDbfs).toBeNull();
    expect(testedLine(summary).title).toBe("received — · dropouts 0 · silent —");
  });

  it.each([
    ["mic", newStats(), 1_999, "waiting", "Measuring…"],
    [
      "mic",
      newStats(),
      2_000,
      "no_audio",
      "No audio is arriving from your microphone. Check that the device is plugged in and not used exclusively by another app.",
    ],
    [
      "system",
      frames(0.1, 0, 3_000),
      4_000,
      "dropouts",
      "Audio from the interviewer's audio is dropping out. Close other apps using the device, or pick another one.",
    ],
    ["mic", frames(0.1, 0, 3_000, 80), 3_000, "dropouts", expect.stringContaining("dropping out")],
    [
      "mic",
      frames(0.001, 0, 3_000),
      3_000,
      "silent",
      "Your microphone is silent. Check it isn't muted (in Windows or on the headset) and speak while testing.",
    ],
    [
      "system",
      frames(0.001, 0, 3_000),
      3_000,
      "silent",
      "Nothing is playing. Play something in the meeting app (or the source you chose) while testing.",
    ],
    [
      "mic",
      frames(0.6, 0, 3_000),
      3_000,
      "too_loud",
      "Your microphone is very loud and may distort. Lower its input or output volume.",
    ],
    ["mic", frames(0.1, 0, 3_000), 3_000, "ok", "Your microphone sounds good."],
    ["system", frames(0.1, 0, 3_000), 3_000, "ok", "The interviewer's audio is coming through."],
  ] as const)("%s at %#: %s", (channel, stats, now, kind, text) => {
    expect(verdict(channel, stats, 0, now)).toEqual({ kind, text });
  });

  it("keeps at most 50 log entries", () => {
    let log: ReturnType<typeof appendLog> = [];
    for (let i = 0; i < 60; i++) {
      log = appendLog(log, { t: i / 10, channel: "mic", kind: "status", detail: "x" });
    }
    expect(log).toHaveLength(MAX_LOG_ENTRIES);
    expect(log.at(-1)?.t).toBe(4.9);
  });
});

describe("diagnostics report", () => {
  it.each([
    ["Ada's AirPods", "[name]'s AirPods"],
    ["Ada’s Headset (Bluetooth)", "[name]'s Headset (Bluetooth)"],
    ["lost: Tom's iPhone Microphone", "lost: [name]'s iPhone Microphone"],
    ["Built-in Audio", "Built-in Audio"],
  ])("%s → %s", (text, redacted) => expect(redactNames(text)).toBe(redacted));

  it("is two-space JSON with redacted names and no audio", () => {
    const report = diagnosticsReport({
      now: new Date("2026-12-14T05:00:00Z"),
      appVersion: "0.1.59",
      platform: "test agent",
      micLabel: "Ada's USB Mic",
      listenTo: "app: zoom.exe",
      mics: [{ name: "Ada's USB Mic", default: true }],
      outputs: [{ name: "Speakers", default: true }],
      mic: summarize(frames(0.1, 0, 1_000), 0, 1_000),
      system: null,
      events: [{ t: 0.2, channel: "mic", kind: "status", detail: "active: Ada's USB Mic" }],
    });
    expect(report).toContain('\n  "report": "mirel-audio-diagnostics"');
    const parsed = JSON.parse(report) as Record<string, unknown>;
    expect(parsed).toMatchObject({
      generated_at: "2026-12-14T05:00:00.000Z",
      selection: { mic: "[name]'s USB Mic", listen_to: "app: zoom.exe" },
      devices: { mics: [{ name: "[name]'s USB Mic", default: true }] },
      channels: { system: null },
      events: [{ detail: "active: [name]'s USB Mic" }],
    });
  });
});
