// Level meters: the picker's peaks, the live view's per-channel trackers and their chips.

export const METER_THRESHOLDS = [0.08, 0.25, 0.45, 0.65, 0.85] as const;
/** Below this a meter shows nothing at all. */
export const METER_FLOOR = 0.04;
export const CHIP_THRESHOLDS = [0.25, 0.5, 0.75] as const;

export const CHIP_REFRESH_MS = 250;
export const FRAME_STALE_MS = 2_000;
export const HEARING_WINDOW_MS = 1_500;
export const SILENT_AFTER_MS = { mic: 45_000, system: 75_000 } as const;
/** An rms at or above this counts as sound. */
export const SOUND_RMS = 0.01;

const clamp01 = (value: number) => Math.max(0, Math.min(1, value));

/** A picker peak as a 0–1 level (a 50 dB range). */
export function peakLevel(peak: number): number {
  return peak > 0 ? clamp01((20 * Math.log10(peak) + 50) / 50) : 0;
}

/** A frame's rms as a 0–1 level (a 60 dB range). */
export function rmsLevel(rms: number): number {
  return rms > 0 ? clamp01((20 * Math.log10(rms) + 60) / 60) : 0;
}

/** Which of the five picker bars are lit. */
export function litBars(level: number): boolean[] {
  return METER_THRESHOLDS.map((threshold) => level > METER_FLOOR && level >= threshold);
}

export class LevelTracker {
  onAt: number | null = null;
  lastFrameAt: number | null = null;
  lastSoundAt: number | null = null;
  level = 0;

  feed(rms: number, now: number): void {
    this.onAt ??= now;
    this.lastFrameAt = now;
    if (rms >= SOUND_RMS) this.lastSoundAt = now;
    const next = rmsLevel(rms);
    this.level = next >= this.level ? next : this.level * 0.85 + next * 0.15;
  }

  reset(): void {
    this.onAt = null;
    this.lastFrameAt = null;
    this.lastSoundAt = null;
    this.level = 0;
  }
}

export type ChipState = "off" | "paused" | "waiting" | "hearing" | "quiet" | "silent";

export function chipState(
  tracker: LevelTracker,
  context: { on: boolean; paused: boolean; channel: "mic" | "system"; now: number },
): ChipState {
  const { on, paused, channel, now } = context;
  if (!on) return "off";
  if (paused) return "paused";
  if (tracker.lastFrameAt === null || now - tracker.lastFrameAt > FRAME_STALE_MS) return "waiting";
  if (tracker.lastSoundAt !== null && now - tracker.lastSoundAt <= HEARING_WINDOW_MS) {
    return "hearing";
  }
  const since = tracker.lastSoundAt ?? tracker.onAt ?? now;
  return now - since >= SILENT_AFTER_MS[channel] ? "silent" : "quiet";
}

export const CHIP_WORDS: Record<ChipState, string> = {
  off: "off",
  paused: "paused",
  waiting: "no audio",
  hearing: "hearing",
  quiet: "quiet",
  silent: "silent",
};

export const CHIP_LABELS = { mic: "Mic", system: "Interviewer" } as const;

const ADVICE: Partial<Record<ChipState, Record<"mic" | "system", string>>> = {
  waiting: {
    mic: "No sound is arriving from your microphone. Check it's plugged in and allowed.",
    system: "No sound is arriving from the shared audio. Share the meeting again if it stopped.",
  },
  silent: {
    mic: "Your mic hasn't picked anything up for a while. Is it muted, or is another microphone selected?",
    system:
      "Nothing heard from the interviewer's audio for a while. Is the meeting playing in the window or tab you shared, and not muted?",
  },
};

export function chipAdvice(state: ChipState, channel: "mic" | "system"): string | null {
  return ADVICE[state]?.[channel] ?? null;
}

/** The chip's three bars, lit against 0.25, 0.5 and 0.75 (level rounded to 0.1). */
export function chipBars(level: number): boolean[] {
  const rounded = Math.round(level * 10) / 10;
  return CHIP_THRESHOLDS.map((threshold) => rounded >= threshold);
}
