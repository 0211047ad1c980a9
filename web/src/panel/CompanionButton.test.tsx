import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CompanionButton } from "./CompanionButton";
import { companionLink, qrPath } from "./companion";

afterEach(cleanup);

function renderButton(service: Parameters<typeof CompanionButton>[0]["service"], copy = vi.fn()) {
  const onOpenChange = vi.fn();
  const view = render(
    <CompanionButton
      sessionId="s1"
      disabled={false}
      open={false}
      onOpenChange={onOpenChange}
      service={service}
      copy={copy}
    />,
  );
  const openIt = () =>
    view.rerender(
      <CompanionButton
        sessionId="s1"
        disabled={false}
        open
        onOpenChange={onOpenChange}
        service={service}
        copy={copy}
      />,
    );
  return { openIt, copy };
}

describe("the phone companion", () => {
  it("creates a link on opening, shows it as QR code and text, and forgets it on Stop sharing", async () => {
    const service = {
      startCompanion: vi.fn().mockResolvedValue({ code: "abc123" }),
      stopCompanion: vi.fn().mockResolvedValue(undefined),
    };
    const { openIt, copy } = renderButton(service, vi.fn().mockResolvedValue(undefined));
    openIt();
    expect(await screen.findByText(companionLink("abc123"))).toBeVisible();
    expect(screen.getByRole("img", { name: "QR code of the phone link" })).toBeVisible();
    expect(screen.getByLabelText("Phone link active")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Copy link" }));
    expect(copy).toHaveBeenCalledWith(companionLink("abc123"));
    expect(await screen.findByRole("button", { name: "Copied" })).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Stop sharing" }));
    expect(await screen.findByText("No link yet")).toBeVisible();
    expect(service.stopCompanion).toHaveBeenCalledWith("s1");
    expect(service.startCompanion).toHaveBeenCalledOnce();
  });

  it("says why a link could not be made, offers Try again, and explains a blocked clipboard", async () => {
    const service = {
      startCompanion: vi
        .fn()
        .mockRejectedValueOnce(new Error(""))
        .mockResolvedValueOnce({ code: "xyz" }),
      stopCompanion: vi.fn(),
    };
    const { openIt } = renderButton(service, vi.fn().mockRejectedValue(new Error("blocked")));
    openIt();
    expect(await screen.findByText("Couldn't create a phone link.")).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByText(companionLink("xyz"))).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Copy link" }));
    expect(
      await screen.findByText(
        "Couldn't copy the link: the browser blocked the clipboard. Scan the QR code instead.",
      ),
    ).toBeVisible();
  });

  it("draws the code with a two-module border", () => {
    const { size, d } = qrPath("https://example.test/companion#abc");
    // Version 3 at level M is 29 modules; the border adds two on each side.
    expect(size).toBe(29 + 4);
    expect(d.startsWith("M2 2h1v1h-1z")).toBe(true);
  });
});
