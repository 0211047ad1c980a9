import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LiveViewBoundary, VIEW_FAILED } from "./LiveViewBoundary";

let explode = true;
function View() {
  if (explode) throw new Error("view fault");
  return <p>Live view</p>;
}

/** Stands for the live screen: it owns the socket and capture above the boundary. */
function Owner({ onClose }: { onClose: () => void }) {
  useEffect(() => onClose, [onClose]);
  return (
    <LiveViewBoundary>
      <View />
    </LiveViewBoundary>
  );
}

describe("the live view's error boundary", () => {
  afterEach(cleanup);

  it("shows Reload view, keeps what lives above it, and mounts the view again", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const close = vi.fn();
    render(<Owner onClose={close} />);
    expect(screen.getByRole("alert")).toHaveTextContent(VIEW_FAILED);
    expect(close).not.toHaveBeenCalled();
    explode = false;
    fireEvent.click(screen.getByRole("button", { name: "Reload view" }));
    expect(screen.getByText("Live view")).toBeVisible();
    expect(close).not.toHaveBeenCalled();
    error.mockRestore();
  });
});
