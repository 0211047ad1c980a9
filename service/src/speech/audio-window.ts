import { bytesPerMs } from "./wav.js";

/**
 * The last minutes of one channel's audio, addressed in milliseconds since the channel's first
 * audio, so that a closed utterance's samples can be sent on after the recogniser named them.
 */
export class AudioWindow {
  private chunks: Uint8Array[] = [];
  /** Byte offset of the first kept chunk, and of the end of the last. */
  private startByte = 0;
  private endByte = 0;

  constructor(private readonly keepMs = 120_000) {}

  push(pcm: Uint8Array) {
    this.chunks.push(pcm);
    this.endByte += pcm.byteLength;
    const keepFrom = this.endByte - this.keepMs * bytesPerMs;
    while (this.chunks.length > 1 && this.startByte + this.chunks[0]!.byteLength <= keepFrom)
      this.startByte += this.chunks.shift()!.byteLength;
  }

  /** The kept samples from `fromMs` to `toMs` (as much of them as is still here). */
  slice(fromMs: number, toMs: number): Buffer {
    const align = (ms: number) => Math.round(ms * (bytesPerMs / 2)) * 2;
    const from = Math.max(this.startByte, align(fromMs));
    const to = Math.min(this.endByte, align(toMs));
    if (to <= from) return Buffer.alloc(0);
    // Copy only the chunks the utterance covers, not the whole window.
    const out = Buffer.alloc(to - from);
    let chunkStart = this.startByte;
    for (const chunk of this.chunks) {
      const chunkEnd = chunkStart + chunk.byteLength;
      if (chunkEnd > from && chunkStart < to) {
        const a = Math.max(from, chunkStart);
        const b = Math.min(to, chunkEnd);
        out.set(chunk.subarray(a - chunkStart, b - chunkStart), a - from);
      }
      if (chunkEnd >= to) break;
      chunkStart = chunkEnd;
    }
    return out;
  }
}
