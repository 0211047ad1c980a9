// What the preview says about a capture: why scrolling stopped, its size, and whether scrolling
// to the end is worth offering.
import type { ScreenshotResult } from "./types";

const STOP_NOTES: Record<string, string> = {
  blocked:
    "Automatic scrolling could not safely continue. Only the content shown in this preview was captured; content below it may be missing.",
  unchanged:
    "No scrolling movement was detected after retrying. This may already be the bottom, or the page may not accept automatic scrolling. Only the visible area was captured.",
  mouse:
    "Stopped early because the pointer left the selected area. Retake and keep the pointer over it until the preview appears.",
  lost: "Stopped where the screens stopped lining up, so the end may be missing. Select just the problem text and retake.",
  limit: "Very long, so it was cut at Mirel's length limit.",
};

const NOT_SCROLLED =
  "Only the visible area was captured; scrolling was not detected. You can retry scrolling this selection or use this normal screenshot.";

export function isScrollingResult(
  result: ScreenshotResult,
): result is ScreenshotResult & { screens: number } {
  return typeof result.screens === "number";
}

/** The note under a scrolling result's picture, or null. */
export function stopNote(result: ScreenshotResult): string | null {
  if (!isScrollingResult(result)) return null;
  const single = result.screens <= 1;
  const note = STOP_NOTES[result.stop ?? ""] ?? (single ? NOT_SCROLLED : null);
  if (note === null) return null;
  return single && result.detail ? `${note} What Mirel tried: ${result.detail}` : note;
}

/** "<screens> screens joined · " for joined results, then the size. */
export function sizeLine(result: ScreenshotResult): string {
  const joined =
    isScrollingResult(result) && result.screens > 1 ? `${result.screens} screens joined · ` : "";
  return `${joined}${result.width}×${result.height}`;
}

/** "Scroll to the end" is offered for a dragged area whose capture did not really scroll. */
export function offersScrollToEnd(result: ScreenshotResult, hadRectangle: boolean): boolean {
  if (!hadRectangle) return false;
  if (!isScrollingResult(result)) return true;
  return result.screens <= 1 || result.stop === "blocked";
}

/** A picture much taller than wide is shown at full width and scrolls. */
export function isTall(result: ScreenshotResult): boolean {
  return result.height > 1.6 * result.width;
}
