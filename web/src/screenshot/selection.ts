// The dragged area in the selector's page pixels, whichever way the user dragged.
export interface Point {
  x: number;
  y: number;
}

export interface CaptureArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

export function areaBetween(start: Point, end: Point): CaptureArea {
  return {
    x: Math.min(start.x, end.x),
    y: Math.min(start.y, end.y),
    width: Math.abs(end.x - start.x),
    height: Math.abs(end.y - start.y),
  };
}

/** Narrower or lower than this, a drag was a click or a slip, not a selection. */
export const MIN_SELECTION = 8;

export function isSelection(area: CaptureArea): boolean {
  return area.width >= MIN_SELECTION && area.height >= MIN_SELECTION;
}
