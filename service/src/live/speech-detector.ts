import { bytesPerMs } from "../speech/wav.js";
/** Level in 0..1 (RMS of full scale) of a block of s16le samples. */
export function rmsLevel(pcm: Uint8Array): number {
  const n = Math.floor(pcm.byteLength / 2);
  if (!n) return 0;
  const view = new DataView(pcm.buffer, pcm.byteOffset, n * 2);
  let sum = 0;
  for (let i = 0; i < n; i++) {
    const s = view.getInt16(i * 2, true) / 32768;
    sum += s * s;
  }
  return Math.sqrt(sum / n);
}

export type StreamState = "idle" | "listening" | "speaking";

/**
 * Level-based speech detection on 16 kHz audio: speech starts after 100 ms above the threshold
 * and ends after 600 ms below it. Time is counted in samples, so it does not depend on when the
 * blocks arrive.
 */
export class SpeechDetector {
  state: StreamState = "idle";
  private loudMs = 0;
  private quietMs = 0;

  constructor(
    private readonly threshold = 0.02,
    private readonly startMs = 100,
    private readonly endMs = 600,
  ) {}

  /** Feeds one block; returns the new state when it changed. */
  feed(pcm: Uint8Array): StreamState | undefined {
    const ms = pcm.byteLength / bytesPerMs;
    const loud = rmsLevel(pcm) >= this.threshold;
    const before = this.state;
    if (this.state === "idle") this.state = "listening";
    if (loud) {
      this.loudMs += ms;
      this.quietMs = 0;
      if (this.state !== "speaking" && this.loudMs >= this.startMs) this.state = "speaking";
    } else {
      this.quietMs += ms;
      this.loudMs = 0;
      if (this.state === "speaking" && this.quietMs >= this.endMs) this.state = "listening";
    }
    return this.state !== before ? this.state : undefined;
  }
}
