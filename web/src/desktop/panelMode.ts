// Applying a size mode to the window: the mode's size, kept inside the monitor's work area.
import type { PanelMode } from "./preferences";
import type { Point, Rect, Size, WindowControl } from "./windowControl";

export const MODE_SIZES: Record<PanelMode, Size> = {
  compact: { width: 380, height: 520 },
  expanded: { width: 920, height: 680 },
};

const SLACK = 2;

/**
 * Where the window goes: inside the work area it keeps its top-left corner, moved left and up as
 * needed to stay inside; elsewhere it keeps its place. The size never exceeds the work area.
 */
export function fitWindow(current: Rect, target: Size, area: Rect): Rect {
  const width = Math.min(target.width, area.width);
  const height = Math.min(target.height, area.height);
  const inside =
    current.x >= area.x - SLACK &&
    current.y >= area.y - SLACK &&
    current.x + current.width <= area.x + area.width + SLACK &&
    current.y + current.height <= area.y + area.height + SLACK;
  if (!inside) return { x: current.x, y: current.y, width, height };
  const x = Math.max(area.x, Math.min(current.x, area.x + area.width - width));
  const y = Math.max(area.y, Math.min(current.y, area.y + area.height - height));
  return { x, y, width, height };
}

// The shell's window geometry is in the desktop's logical pixels, so the mode's logical size is
// the target as it stands.
export async function applyPanelMode(win: WindowControl, mode: PanelMode): Promise<void> {
  if (await win.isMaximized()) {
    if (mode === "expanded") return;
    await win.unmaximize();
  }
  const target = MODE_SIZES[mode];
  let area: Rect | null;
  let inner: Point;
  let outer: Point;
  let size: Size;
  try {
    [area, inner, outer, size] = await Promise.all([
      win.workArea(),
      win.innerPosition(),
      win.outerPosition(),
      win.innerSize(),
    ]);
  } catch {
    area = null;
    inner = outer = { x: 0, y: 0 };
    size = target;
  }
  if (!area) {
    await win.setSize(target);
    return;
  }
  const next = fitWindow({ ...inner, ...size }, target, area);
  if (next.x !== inner.x || next.y !== inner.y) {
    await win.setPosition({ x: next.x - (inner.x - outer.x), y: next.y - (inner.y - outer.y) });
  }
  await win.setSize({ width: next.width, height: next.height });
}
