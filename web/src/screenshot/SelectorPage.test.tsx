import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { browserHost, settings } from "../bridge";
import { SelectorPage } from "./SelectorPage";
import type { ScreenshotResult } from "./types";

const REQUEST = { sessionId: "s-1", requestId: "r-1" };
const STILL: ScreenshotResult = { pngBase64: "iVBORw0KGgo=", width: 120, height: 80 };

const host = browserHost();
const emitted: Array<{ target: unknown; event: unknown; payload: unknown }> = [];
const closed: string[] = [];

function scriptHost({ scrolling = false }: { scrolling?: boolean } = {}) {
  emitted.length = 0;
  closed.length = 0;
  host.calls.length = 0;
  host.handle("current_region_request", () => REQUEST);
  host.handle("check_region_request", () => null);
  host.handle("reveal_region_selector", () => null);
  host.handle("capture_region", () => STILL);
  host.handle("event|emit_to", (args) => {
    emitted.push({ target: args.target, event: args.event, payload: args.payload });
    return null;
  });
  host.handle("window|close", () => {
    closed.push("closed");
    return null;
  });
  host.handle("capabilities", () => ({ scrollingCapture: scrolling }));
  host.handle("capture_scrolling", ({ width }) => {
    if (Number(width) < 1) throw "Selection is empty";
    return { ...STILL, screens: 1, stop: "end", detail: "wheel SS" };
  });
}

function drag(from: [number, number], to: [number, number]) {
  const surface = screen.getByTestId("selector-surface");
  fireEvent.pointerDown(surface, { button: 0, pointerId: 1, clientX: from[0], clientY: from[1] });
  fireEvent.pointerMove(surface, { pointerId: 1, clientX: to[0], clientY: to[1] });
  fireEvent.pointerUp(surface, { pointerId: 1, clientX: to[0], clientY: to[1] });
}

const commands = () => host.calls.map((call) => call.cmd);

describe("the area selector page", () => {
  beforeEach(() => {
    Element.prototype.setPointerCapture = () => undefined;
    settings.removeItem("mirel.scrollCapture");
  });
  afterEach(cleanup);

  it("a 5-pixel-wide drag captures nothing and leaves the selector ready", async () => {
    scriptHost();
    render(<SelectorPage />);
    drag([100, 100], [105, 300]);
    await act(() => new Promise((done) => setTimeout(done, 200)));
    expect(commands()).not.toContain("capture_region");
    expect(screen.getByText(/^Drag to select an area/)).toBeVisible();
  });

  it("captures a dragged area, previews it and sends it to the live view with Analyze", async () => {
    scriptHost();
    render(<SelectorPage />);
    drag([300, 200], [100, 100]);
    expect(await screen.findByText("120×80")).toBeVisible();
    const capture = host.calls.find((call) => call.cmd === "capture_region");
    expect(capture?.args).toEqual({ x: 100, y: 100, width: 200, height: 100 });
    // The window steps aside before the capture and comes back, without the keyboard, after it.
    expect(commands().filter((c) => /hide|capture_region|reveal/.test(c))).toEqual([
      "window|hide",
      "capture_region",
      "reveal_region_selector",
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Analyze" }));
    await waitFor(() => expect(closed).toEqual(["closed"]));
    expect(emitted).toEqual([
      {
        target: "main",
        event: "region-captured",
        payload: { ...REQUEST, pngBase64: STILL.pngBase64 },
      },
    ]);
  });

  it("Analyze for a replaced request shows why and sends nothing", async () => {
    scriptHost();
    host.handle("check_region_request", () => {
      throw "This preview belongs to an earlier request. Retake it for the current session.";
    });
    render(<SelectorPage />);
    drag([10, 10], [90, 90]);
    fireEvent.click(await screen.findByRole("button", { name: "Analyze" }));
    expect(
      await screen.findByText(
        "This preview belongs to an earlier request. Retake it for the current session.",
      ),
    ).toBeVisible();
    expect(emitted).toEqual([]);
    expect(closed).toEqual([]);
    expect(screen.getByRole("button", { name: "Analyze" })).toBeEnabled();
  });

  it("without a live session's request, says so and captures nothing", async () => {
    scriptHost();
    host.handle("current_region_request", () => null);
    render(<SelectorPage />);
    drag([10, 10], [90, 90]);
    expect(
      await screen.findByText(
        "No live session requested this capture. Reopen the selector from the current session.",
      ),
    ).toBeVisible();
    expect(commands()).not.toContain("capture_region");
  });

  it("a preview that cannot be shown again is reported to the live view and the selector closes", async () => {
    scriptHost();
    host.handle("reveal_region_selector", () => {
      throw "Screenshot selector was closed";
    });
    render(<SelectorPage />);
    drag([10, 10], [90, 90]);
    await waitFor(() => expect(closed).toEqual(["closed"]));
    expect(emitted).toEqual([
      {
        target: "main",
        event: "mirel:region-capture-failed",
        payload: {
          ...REQUEST,
          message: "Screenshot preview kept hidden: Screenshot selector was closed",
        },
      },
    ]);
  });

  it("offers no scrolling while the host cannot scroll", async () => {
    scriptHost();
    settings.setItem("mirel.scrollCapture", "1");
    render(<SelectorPage />);
    await waitFor(() => expect(commands()).toContain("capabilities"));
    expect(screen.queryByRole("switch")).toBeNull();
    drag([10, 10], [90, 90]);
    await screen.findByText("120×80");
    expect(screen.queryByRole("button", { name: "Scroll to the end" })).toBeNull();
    expect(host.calls.filter((c) => c.cmd === "capture_region")).toHaveLength(1);
    expect(commands()).not.toContain("capture_scrolling");
  });

  it("with scrolling on, a one-screen result explains itself and offers Scroll to the end", async () => {
    scriptHost({ scrolling: true });
    render(<SelectorPage />);
    fireEvent.click(await screen.findByRole("switch", { name: "Scroll to the end: Off" }));
    expect(settings.getItem("mirel.scrollCapture")).toBe("1");
    expect(screen.getByText(/^Drag over the problem: Mirel scrolls it to the end/)).toBeVisible();
    drag([10, 10], [90, 90]);
    expect(
      await screen.findByText(
        "Only the visible area was captured; scrolling was not detected. You can retry scrolling this selection or use this normal screenshot. What Mirel tried: wheel SS",
      ),
    ).toBeVisible();
    expect(screen.getByRole("button", { name: "Scroll to the end" })).toBeVisible();
    expect(host.calls.filter((c) => c.cmd === "capture_scrolling").at(-1)?.args).toEqual({
      x: 10,
      y: 10,
      width: 80,
      height: 80,
    });
  });

  it("with scrolling on, a failed scroll offers a plain capture and turns scrolling off", async () => {
    scriptHost({ scrolling: true });
    host.handle("capture_scrolling", ({ width }) => {
      if (Number(width) < 1) throw "Selection is empty";
      throw "A scrolling screenshot is already running. Wait for its preview.";
    });
    settings.setItem("mirel.scrollCapture", "1");
    render(<SelectorPage />);
    await screen.findByRole("switch", { name: "Scroll to the end: On" });
    drag([10, 10], [90, 90]);
    fireEvent.click(
      await screen.findByRole("button", { name: "Capture this area without scrolling" }),
    );
    expect(await screen.findByText("120×80")).toBeVisible();
    expect(settings.getItem("mirel.scrollCapture")).toBe("0");
    fireEvent.click(screen.getByRole("button", { name: "Retake" }));
    expect(screen.getByRole("switch", { name: "Scroll to the end: Off" })).toBeVisible();
    expect(host.calls.find((c) => c.cmd === "capture_region")?.args).toEqual({
      x: 10,
      y: 10,
      width: 80,
      height: 80,
    });
  });

  it("Escape closes the selector, and a close that fails says to try again", async () => {
    scriptHost();
    render(<SelectorPage />);
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() => expect(closed).toEqual(["closed"]));
    host.handle("window|close", () => {
      throw "window gone";
    });
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(
      await screen.findByText("Could not close the selector. Try Cancel again: window gone"),
    ).toBeVisible();
  });
});
