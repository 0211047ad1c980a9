import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KEYS, settings } from "../bridge";
import { WelcomeTour } from "./WelcomeTour";

describe("the welcome tour", () => {
  beforeEach(() => settings.removeItem(KEYS.onboarded));
  afterEach(cleanup);

  it("skipping stores skipped and hides it", async () => {
    render(<WelcomeTour onSetUp={vi.fn()} />);
    await userEvent.click(screen.getByRole("button", { name: "Skip tour" }));
    expect(settings.getItem(KEYS.onboarded)).toBe("skipped");
    expect(screen.queryByText("Welcome to Mirel")).toBeNull();
  });

  it("goes forward and back, and Set up a session finishes and opens setup", async () => {
    const onSetUp = vi.fn();
    render(<WelcomeTour onSetUp={onSetUp} />);
    await userEvent.click(screen.getByRole("button", { name: "Next" }));
    await userEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(screen.getByText("Step 1 of 4")).toBeInTheDocument();
    for (let i = 0; i < 3; i++) await userEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(screen.getByRole("button", { name: "Go to Home" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Set up a session" }));
    expect(settings.getItem(KEYS.onboarded)).toBe("finished");
    expect(onSetUp).toHaveBeenCalledOnce();
  });

  it("stays away once finished", () => {
    settings.setItem(KEYS.onboarded, "finished");
    render(<WelcomeTour onSetUp={vi.fn()} />);
    expect(screen.queryByText("Welcome to Mirel")).toBeNull();
  });
});
