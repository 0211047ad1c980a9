import { describe, expect, it } from "vitest";
import { areaBetween, isSelection } from "./selection";

describe("areaBetween", () => {
  it.each([
    ["down and right", { x: 10, y: 20 }, { x: 110, y: 70 }],
    ["up and left", { x: 110, y: 70 }, { x: 10, y: 20 }],
    ["up and right", { x: 10, y: 70 }, { x: 110, y: 20 }],
  ])("normalises a drag %s", (_, start, end) => {
    expect(areaBetween(start, end)).toEqual({ x: 10, y: 20, width: 100, height: 50 });
  });

  it("treats a click or a sliver as no selection", () => {
    expect(isSelection(areaBetween({ x: 5, y: 5 }, { x: 5, y: 5 }))).toBe(false);
    expect(isSelection(areaBetween({ x: 5, y: 5 }, { x: 200, y: 7 }))).toBe(false);
    expect(isSelection(areaBetween({ x: 5, y: 5 }, { x: 10, y: 200 }))).toBe(false);
    expect(isSelection(areaBetween({ x: 5, y: 5 }, { x: 12, y: 13 }))).toBe(false);
    expect(isSelection(areaBetween({ x: 5, y: 5 }, { x: 13, y: 13 }))).toBe(true);
  });
});
