import { describe, expect, it } from "vitest";
import { advanceStream, MAX_PIECES, startStream } from "./streamingText";

describe("streaming text", () => {
  it("keeps appended pieces and merges the oldest beyond the limit", () => {
    let view = startStream("A");
    for (const next of ["AB", "ABC", "ABCD", "ABCDE", "ABCDEF", "ABCDEFG", "ABCDEFGH"]) {
      view = advanceStream(view, next);
    }
    expect(view.pieces).toHaveLength(MAX_PIECES);
    expect(view.settled).toBe("AB");
    expect(view.pieces.map((piece) => piece.text).join("")).toBe("CDEFGH");
    expect(view.pieces[0]?.at).toBe(2);
  });

  it("a text that does not extend the previous one replaces it as one settled piece", () => {
    const view = advanceStream(advanceStream(startStream("Hello"), "Hello wor"), "Hi there");
    expect(view).toEqual({ full: "Hi there", settled: "Hi there", pieces: [] });
  });
});
