import { describe, expect, it, vi } from "vitest";
import { applyPanelMode, fitWindow } from "./panelMode";
import type { WindowControl } from "./windowControl";

const area = { x: 0, y: 0, width: 1280, height: 1000 };

describe("fitting the window to its mode", () => {
  it.each([
    [
      "keeps its corner when it fits",
      { x: 100, y: 100, width: 920, height: 680 },
      { x: 100, y: 100 },
    ],
    [
      "moves left and up to stay inside near the right edge",
      { x: 1000, y: 600, width: 200, height: 300 },
      { x: 360, y: 320 },
    ],
    [
      "stays put when it was off the work area",
      { x: 1400, y: 50, width: 380, height: 520 },
      { x: 1400, y: 50 },
    ],
    ["allows two pixels of slack", { x: -2, y: -2, width: 380, height: 520 }, { x: 0, y: 0 }],
  ])("%s", (_name, current, corner) => {
    expect(fitWindow(current, { width: 920, height: 680 }, area)).toEqual({
      ...corner,
      width: 920,
      height: 680,
    });
  });

  it("caps the size by the work area", () => {
    expect(
      fitWindow(
        { x: 0, y: 0, width: 300, height: 300 },
        { width: 920, height: 680 },
        { x: 0, y: 0, width: 800, height: 600 },
      ),
    ).toEqual({
      x: 0,
      y: 0,
      width: 800,
      height: 600,
    });
  });
});

function fakeWindow(patch: Partial<WindowControl> = {}) {
  const calls: string[] = [];
  const win = {
    isMaximized: async () => false,
    unmaximize: vi.fn(async () => void calls.push("unmaximize")),
    workArea: async () => ({ x: 0, y: 0, width: 1280, height: 1000 }),
    innerPosition: async () => ({ x: 880, y: 40 }),
    outerPosition: async () => ({ x: 880, y: 10 }),
    innerSize: async () => ({ width: 380, height: 520 }),
    setPosition: vi.fn(
      async (p: { x: number; y: number }) => void calls.push(`move ${p.x},${p.y}`),
    ),
    setSize: vi.fn(
      async (s: { width: number; height: number }) =>
        void calls.push(`size ${s.width}x${s.height}`),
    ),
    ...patch,
  } as unknown as WindowControl;
  return { win, calls };
}

describe("applying a mode", () => {
  it("moves for the frame, then sizes", async () => {
    const { win, calls } = fakeWindow();
    await applyPanelMode(win, "expanded");
    expect(calls).toEqual(["move 360,10", "size 920x680"]);
  });

  it.each([
    ["expanded", []],
    ["compact", ["unmaximize", "size 380x520"]],
  ] as const)("a maximised window going %s", async (mode, expected) => {
    const { win, calls } = fakeWindow({
      isMaximized: async () => true,
      innerPosition: async () => ({ x: 0, y: 0 }),
      outerPosition: async () => ({ x: 0, y: 0 }),
    });
    await applyPanelMode(win, mode);
    expect(calls).toEqual(expected);
  });

  it("only sizes when the work area is unknown", async () => {
    const { win, calls } = fakeWindow({ workArea: async () => null });
    await applyPanelMode(win, "compact");
    expect(calls).toEqual(["size 380x520"]);
  });
});
