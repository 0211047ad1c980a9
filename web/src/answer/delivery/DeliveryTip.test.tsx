import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { turn } from "../testing/fixtures";
import { DeliveryTip, TIP_CHECK_MS } from "./DeliveryTip";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const words = (n: number) => Array.from({ length: n }, () => "word").join(" ");
const TALKING = "Talking for 2:00: land your point and stop";

describe("delivery tip", () => {
  it("shows the talking-time tip, then hides it 12 s after the speech last changed", () => {
    const turns = [
      turn("interviewer", "Walk me through it.", 0, 2000),
      turn("candidate", words(150), 3000, 63_000),
    ];
    const view = render(<DeliveryTip turns={turns} active />);
    expect(screen.queryByText(TALKING)).not.toBeInTheDocument();

    const longer = [...turns, turn("candidate", words(150), 63_000, 123_000)];
    act(() => vi.advanceTimersByTime(9_000));
    view.rerender(<DeliveryTip turns={longer} active />);
    expect(screen.getByText(TALKING)).toBeInTheDocument();

    act(() => vi.advanceTimersByTime(3 * TIP_CHECK_MS));
    expect(screen.getByText(TALKING)).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(TIP_CHECK_MS));
    expect(screen.queryByText(TALKING)).not.toBeInTheDocument();

    // Speaking again brings it back.
    view.rerender(
      <DeliveryTip turns={[...longer, turn("candidate", "and", 123_000, 124_000)]} active />,
    );
    expect(screen.getByText("Talking for 2:01: land your point and stop")).toBeInTheDocument();
  });

  it("is hidden while the session is paused and can be dismissed for the session", () => {
    const turns = [turn("candidate", words(300), 0, 125_000)];
    const view = render(<DeliveryTip turns={turns} active={false} />);
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    view.rerender(<DeliveryTip turns={turns} active />);
    act(() => screen.getByRole("button", { name: "Hide delivery tips for this session" }).click());
    view.rerender(
      <DeliveryTip turns={[...turns, turn("candidate", "more", 125_000, 200_000)]} active />,
    );
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
  });
});
