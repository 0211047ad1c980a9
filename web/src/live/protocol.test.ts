import { describe, expect, it } from "vitest";
import { decodeAudioFrame, encodeAudioBytes, parseServerEvent } from "../../../protocol/live";

describe("accepted events", () => {
  it.each([
    ["an array as data", { v: 1, type: "error", ts: 1, data: [] }, false],
    ["a string version", { v: "1", type: "error", ts: 1, data: {} }, false],
    ["an event without fields", { v: 1, type: "mock.thinking", ts: 1, data: {} }, true],
    ["a known event", { v: 1, type: "error", ts: 1, data: { code: "c", message: "m" } }, true],
  ])("%s", (_name, envelope, accepted) => {
    expect(parseServerEvent(JSON.stringify(envelope)) !== null).toBe(accepted);
  });
});

describe("audio frames", () => {
  it("round-trip the channel tag and the block unchanged", () => {
    const pcm = new Uint8Array([1, 2, 3, 4]);
    expect(decodeAudioFrame(encodeAudioBytes(1, pcm))).toEqual({ channel: 1, pcm });
  });

  it.each([[new Uint8Array([])], [new Uint8Array([2, 0, 0])]])("refuse %o", (frame) => {
    expect(decodeAudioFrame(frame)).toBeNull();
  });
});
