import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { browserHost } from "../bridge";
import { SHORTCUT_EVENT } from "../desktop/windowOptions";
import { useLiveScreenshot } from "./liveScreenshot";

const host = browserHost();
const commands = () => host.calls.map((call) => call.cmd);

describe("the live view's screenshot hook", () => {
  beforeEach(() => {
    host.calls.length = 0;
    for (const cmd of ["begin_region_request", "open_region_selector", "clear_region_request"])
      host.handle(cmd, () => null);
  });
  afterEach(cleanup);

  it("the global shortcut starts a request; closing the view releases it", async () => {
    const { result, unmount } = renderHook(() =>
      useLiveScreenshot({ sessionId: "s-1", canSend: true }),
    );
    await waitFor(() => expect(result.current.disabledReason).toBeNull());
    act(() => {
      window.dispatchEvent(new CustomEvent(SHORTCUT_EVENT, { detail: "screenshot" }));
    });
    await waitFor(() => expect(commands()).toContain("open_region_selector"));
    expect(result.current.disabledReason).toBe("Finish or cancel the open screenshot selector.");
    const begun = host.calls.find((call) => call.cmd === "begin_region_request")?.args;
    unmount();
    await waitFor(() =>
      expect(host.calls.find((call) => call.cmd === "clear_region_request")?.args).toEqual(begun),
    );
  });

  it("says why it cannot start while the session cannot send, and does nothing", async () => {
    const { result } = renderHook(() => useLiveScreenshot({ sessionId: "s-1", canSend: false }));
    await waitFor(() =>
      expect(result.current.disabledReason).toBe(
        "Connect and sign in before sending a screenshot.",
      ),
    );
    act(() => result.current.start());
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(commands()).toEqual([]);
  });
});
