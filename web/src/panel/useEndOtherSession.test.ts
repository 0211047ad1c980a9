import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ApiError } from "../api";
import { END_OTHER_FAILED, useEndOtherSession } from "./useEndOtherSession";

function deferred() {
  let settle!: { resolve: () => void; reject: (e: unknown) => void };
  const promise = new Promise<void>((resolve, reject) => (settle = { resolve, reject }));
  return { promise, ...settle };
}

describe("End it and use this one", () => {
  it("runs once while busy, then reconnects", async () => {
    const pending = deferred();
    const endSession = vi.fn(() => pending.promise);
    const reconnect = vi.fn();
    const { result } = renderHook(() => useEndOtherSession(endSession, reconnect));
    act(() => result.current.run("other"));
    act(() => result.current.run("other"));
    expect(result.current.busy).toBe(true);
    expect(endSession).toHaveBeenCalledTimes(1);
    await act(async () => pending.resolve());
    expect(reconnect).toHaveBeenCalledTimes(1);
    expect(result.current.busy).toBe(false);
  });

  it.each([
    [
      new ApiError({ status: 500, message: "Mirel had a problem. Try again shortly." }),
      "Mirel had a problem. Try again shortly.",
    ],
    ["no response", END_OTHER_FAILED],
  ])(
    "a failure (%s) is shown, does not reconnect, and can be tried again",
    async (failure, text) => {
      const endSession = vi.fn().mockRejectedValueOnce(failure).mockResolvedValueOnce(null);
      const reconnect = vi.fn();
      const { result } = renderHook(() => useEndOtherSession(endSession, reconnect));
      await act(async () => result.current.run("other"));
      expect(result.current.error).toBe(text);
      expect(result.current.busy).toBe(false);
      expect(reconnect).not.toHaveBeenCalled();
      await act(async () => result.current.run("other"));
      expect(result.current.error).toBeNull();
      expect(reconnect).toHaveBeenCalledTimes(1);
    },
  );
});
