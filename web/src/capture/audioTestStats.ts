// The audio test's measurements per channel, their summary and the verdict shown under each bar.

export const TEST_LIMIT_MS = 30_000;
export const SUMMARY_EVERY_MS = 500;
export const MAX_LOG_ENTRIES = 50;
const FRAME_MS = 50;
const GAP_MS = 250;
const SILENT_RMS = 0.002;
const LOUD_RMS = 0.5;

export interface ChannelStats {
  frames: number;
  firstAt: number | null;
  lastAt: number | null;
  gaps: number;
  longestGapMs: number;
  silent: number;
  loud: number;
  peakRms: number;
  sumRms: number;
}

export function newStats(): ChannelStats {
  return {
    frames: 0,
    firstAt: null,
    lastAt: null,
    gaps: 0,
    longestGapMs: 0,
    silent: 0,
    loud: 0,
    peakRms: 0,
    sumRms: 0,
  };
}

export function addFrame(stats: ChannelStats, rms: number, now: number): ChannelStats {
  const interval = stats.lastAt === null ? 0 : now - stats.lastAt;
  return {
    frames: stats.frames + 1,
    firstAt: stats.firstAt ?? now,
    lastAt: now,
    gaps: stats.gaps + (interval >= GAP_MS ? 1 : 0),
    longestGapMs: Math.max(stats.longestGapMs, interval),
    silent: stats.silent + (rms < SILENT_RMS ? 1 : 0),
    loud: stats.loud + (rms > LOUD_RMS ? 1 : 0),
    peakRms: Math.max(stats.peakRms, rms),
    sumRms: stats.sumRms + rms,
  };
}

export interface ChannelSummary {
  seconds: number;
  frames: number;
  delivery: number | null;
  dropouts: number;
  longestGapMs: number;
  silentShare: number | null;
  loudShare: number | null;
  peakDbfs: number | null;
  averageDbfs: number | null;
}

const round2 = (value: number) => Math.round(value * 100) / 100;
const dbfs = (value: number) => (value > 0 ? Math.round(20 * Math.log10(value)) : null);

export function summarize(stats: ChannelStats, startedAt: number, now: number): ChannelSummary {
  const elapsed = now - startedAt;
  const expected = Math.floor(elapsed / FRAME_MS);
  const has = stats.frames > 0;
  return {
    seconds: Math.round(elapsed / 100) / 10,
    frames: stats.frames,
    delivery: expected > 0 ? round2(Math.min(1, stats.frames / expected)) : null,
    dropouts: stats.gaps,
    longestGapMs: stats.longestGapMs,
    silentShare: has ? round2(stats.silent / stats.frames) : null,
    loudShare: has ? round2(stats.loud / stats.frames) : null,
    peakDbfs: has ? dbfs(stats.peakRms) : null,
    averageDbfs: has ? dbfs(stats.sumRms / stats.frames) : null,
  };
}

export type VerdictKind = "waiting" | "no_audio" | "dropouts" | "silent" | "too_loud" | "ok";

export interface Verdict {
  kind: VerdictKind;
  text: string;
}

const WHO = {
  mic: { of: "your microphone", subject: "Your microphone" },
  system: { of: "the interviewer's audio", subject: "The interviewer's audio" },
} as const;

export function verdict(
  channel: "mic" | "system",
  stats: ChannelStats,
  startedAt: number,
  now: number,
): Verdict {
  const elapsed = now - startedAt;
  const who = WHO[channel];
  if (elapsed < 2_000) return { kind: "waiting", text: "Measuring…" };
  if (stats.frames === 0) {
    return {
      kind: "no_audio",
      text: `No audio is arriving from ${who.of}. Check that the device is plugged in and not used exclusively by another app.`,
    };
  }
  const summary = summarize(stats, startedAt, now);
  const stale = stats.lastAt !== null && now - stats.lastAt >= 1_000;
  if (stale || stats.gaps >= 3 || (summary.delivery ?? 1) < 0.8) {
    return {
      kind: "dropouts",
      text: `Audio from ${who.of} is dropping out. Close other apps using the device, or pick another one.`,
    };
  }
  if (stats.silent / stats.frames > 0.95) {
    return {
      kind: "silent",
      text:
        channel === "mic"
          ? "Your microphone is silent. Check it isn't muted (in Windows or on the headset) and speak while testing."
          : "Nothing is playing. Play something in the meeting app (or the source you chose) while testing.",
    };
  }
  if (stats.loud / stats.frames > 0.2) {
    return {
      kind: "too_loud",
      text: `${who.subject} is very loud and may distort. Lower its input or output volume.`,
    };
  }
  return {
    kind: "ok",
    text:
      channel === "mic"
        ? "Your microphone sounds good."
        : "The interviewer's audio is coming through.",
  };
}

const percent = (share: number | null) => (share === null ? "—" : `${Math.round(share * 100)}%`);

/** "Tested for <s>s" and its tooltip. */
export function testedLine(summary: ChannelSummary): { text: string; title: string } {
  let title = `received ${percent(summary.delivery)} · dropouts ${summary.dropouts} · silent ${percent(summary.silentShare)}`;
  if (summary.averageDbfs !== null && summary.peakDbfs !== null) {
    title += ` · avg ${summary.averageDbfs} dBFS, peak ${summary.peakDbfs} dBFS`;
  }
  return { text: `Tested for ${summary.seconds}s`, title };
}

export interface TestLogEntry {
  t: number;
  channel: "mic" | "system";
  kind: string;
  detail: string;
}

/** Appends an entry while the test's log has room. */
export function appendLog(log: TestLogEntry[], entry: TestLogEntry): TestLogEntry[] {
  return log.length >= MAX_LOG_ENTRIES ? log : [...log, entry];
}

export const logTime = (startedAt: number, now: number) => Math.round((now - startedAt) / 100) / 10;
