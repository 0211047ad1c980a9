import { describe, expect, it } from "vitest";
import { offersScrollToEnd, sizeLine, stopNote } from "./previewNotes";
import type { ScreenshotResult } from "./types";

const shot = (extra: Partial<ScreenshotResult> = {}): ScreenshotResult => ({
  pngBase64: "",
  width: 400,
  height: 300,
  ...extra,
});

const NOT_SCROLLED =
  "Only the visible area was captured; scrolling was not detected. You can retry scrolling this selection or use this normal screenshot.";

describe("the preview's note on why scrolling stopped", () => {
  it.each([
    ["a still capture", shot(), null],
    [
      "blocked",
      shot({ screens: 3, stop: "blocked", detail: "wheel MS stopped: the window changed" }),
      "Automatic scrolling could not safely continue. Only the content shown in this preview was captured; content below it may be missing.",
    ],
    [
      "unchanged, with what was tried",
      shot({ screens: 1, stop: "unchanged", detail: "wheel routing 2 · window active" }),
      "No scrolling movement was detected after retrying. This may already be the bottom, or the page may not accept automatic scrolling. Only the visible area was captured. What Mirel tried: wheel routing 2 · window active",
    ],
    [
      "mouse",
      shot({ screens: 4, stop: "mouse" }),
      "Stopped early because the pointer left the selected area. Retake and keep the pointer over it until the preview appears.",
    ],
    [
      "lost",
      shot({ screens: 2, stop: "lost" }),
      "Stopped where the screens stopped lining up, so the end may be missing. Select just the problem text and retake.",
    ],
    [
      "limit",
      shot({ screens: 40, stop: "limit" }),
      "Very long, so it was cut at Mirel's length limit.",
    ],
    ["the end after several screens", shot({ screens: 5, stop: "end", detail: "x" }), null],
    ["the end after one screen", shot({ screens: 1, stop: "end" }), NOT_SCROLLED],
    [
      "the end after one screen, with what was tried",
      shot({ screens: 1, stop: "end", detail: "wheel SS" }),
      `${NOT_SCROLLED} What Mirel tried: wheel SS`,
    ],
  ])("%s", (_, result, note) => {
    expect(stopNote(result)).toBe(note);
  });
});

describe("the preview's footer and offers", () => {
  it.each([
    [shot(), "400×300"],
    [shot({ screens: 1, stop: "end" }), "400×300"],
    [shot({ screens: 3, stop: "end", height: 900 }), "3 screens joined · 400×900"],
  ])("size line %#", (result, line) => {
    expect(sizeLine(result)).toBe(line);
  });

  it.each([
    ["a still capture of a dragged area", shot(), true, true],
    ["a still capture of the full screen", shot(), false, false],
    ["a scroll that joined one screen", shot({ screens: 1, stop: "end" }), true, true],
    ["a scroll that was blocked", shot({ screens: 3, stop: "blocked" }), true, true],
    ["a scroll that reached the end", shot({ screens: 3, stop: "end" }), true, false],
  ])("Scroll to the end for %s", (_, result, hadRectangle, offered) => {
    expect(offersScrollToEnd(result, hadRectangle)).toBe(offered);
  });
});
