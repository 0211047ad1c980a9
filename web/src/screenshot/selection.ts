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

/** A click or a tiny drag is not a selection. */
export function isSelection(area: CaptureArea): boolean {
  return area.width >= 4 && area.height >= 4;
}
