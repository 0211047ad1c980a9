import { describe, expect, it } from "vitest";
import { AudioWindow } from "../src/speech/audio-window.js";

/** `ms` milliseconds of samples whose every byte is its offset in the channel, mod 251. */
function window(chunkMs: number[], keepMs?: number) {
  const w = new AudioWindow(keepMs);
  let offset = 0;
  for (const ms of chunkMs) {
    const chunk = new Uint8Array(ms * 32).map((_, i) => (offset + i) % 251);
    offset += chunk.byteLength;
    w.push(chunk);
  }
  return w;
}
const expected = (fromByte: number, toByte: number) =>
  Array.from({ length: toByte - fromByte }, (_, i) => (fromByte + i) % 251);

describe("an audio window's slice", () => {
  it.each([
    ["inside one chunk", [100], 10, 20, 320, 640],
    ["across chunk edges", [10, 10, 10], 5, 25, 160, 800],
    ["ending on a chunk edge", [10, 10], 0, 10, 0, 320],
    ["past the end: what is there", [10], 5, 50, 160, 320],
    ["before the kept audio: what is kept", [100, 100, 100], 0, 250, 3200, 8000],
  ])("%s", (_name, chunks, fromMs, toMs, fromByte, toByte) => {
    const w = window(chunks, 150);
    expect([...w.slice(fromMs, toMs)]).toEqual(expected(fromByte, toByte));
  });

  it("is empty when nothing of the range is kept", () => {
    expect(window([10]).slice(20, 30).byteLength).toBe(0);
  });
});
