import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { initialLiveState, type LiveAction, type LiveState } from "../live";
import { ev, run } from "../live/testing/events";
import { LiveViewHarness } from "./testing/LiveViewHarness";

function setWidth(width: number) {
  Object.defineProperty(window, "innerWidth", { value: width, configurable: true });
  window.dispatchEvent(new Event("resize"));
}

const open = run([{ type: "local/connection", status: "open" }]);

const finalTurn = (n: number, speaker: string, startMs: number): LiveAction =>
  ev("transcript.final", {
    turn_id: `t${n}`,
    speaker,
    text: `Line ${n}`,
    start_ms: startMs,
    end_ms: startMs + 500,
  } as never);

beforeEach(() => {
  localStorage.clear();
  setWidth(920);
});
afterEach(cleanup);

describe("the side panel", () => {
  it("is hidden in compact mode, with the meters and the capture pill", () => {
    render(<LiveViewHarness state={open} />);
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
    expect(screen.queryByRole("group", { name: "Audio levels" })).toBeNull();
    expect(screen.getByRole("button", { name: "Expand" })).toBeVisible();
  });

  it("on a wide window starts open and stores being hidden", () => {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    const view = render(<LiveViewHarness state={open} />);
    expect(screen.getByRole("complementary", { name: "Side panel" })).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Hide panel" }));
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
    expect(localStorage.getItem("mirel.sidePanel")).toBe("closed");
    view.unmount();
    render(<LiveViewHarness state={open} />);
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
  });

  it("on a narrow window starts closed, covers the main area, and Escape closes it", () => {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    setWidth(700);
    render(<LiveViewHarness state={open} />);
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Show transcript, chat and reading" }));
    const side = screen.getByRole("complementary", { name: "Side panel" });
    expect(side).toHaveClass("side-panel--over");
    expect(localStorage.getItem("mirel.sidePanel")).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
  });

  it("closes again when a wide window becomes narrow", () => {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    render(<LiveViewHarness state={open} />);
    expect(screen.getByRole("complementary", { name: "Side panel" })).toBeVisible();
    act(() => setWidth(600));
    expect(screen.queryByRole("complementary", { name: "Side panel" })).toBeNull();
    act(() => setWidth(920));
    expect(screen.getByRole("complementary", { name: "Side panel" })).toBeVisible();
  });
});

describe("in-window hotkeys", () => {
  it("answer while the session runs and stop once it has ended", () => {
    const answer = vi.fn();
    const view = render(<LiveViewHarness state={open} actions={{ answer }} />);
    fireEvent.keyDown(window, { key: "Enter", ctrlKey: true });
    expect(answer).toHaveBeenCalledOnce();
    view.rerender(
      <LiveViewHarness
        state={run([ev("session.ended", { state: "ended", settings: {} } as never)], open)}
        actions={{ answer }}
      />,
    );
    fireEvent.keyDown(window, { key: "Enter", ctrlKey: true });
    expect(answer).toHaveBeenCalledOnce();
  });

  it("Mod+K in compact mode expands the panel and focuses the chat input", () => {
    render(<LiveViewHarness state={open} />);
    fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(localStorage.getItem("mirel.desktop.panelMode")).toBe("expanded");
    expect(screen.getByRole("tab", { name: "Chat" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByLabelText("Ask Mirel")).toHaveFocus();
  });

  it("follow mirel.hotkeys overrides", () => {
    localStorage.setItem("mirel.hotkeys", JSON.stringify({ clear: "Mod+Shift+X" }));
    const clear = vi.fn();
    render(<LiveViewHarness state={open} actions={{ clear }} />);
    fireEvent.keyDown(window, { key: "c", ctrlKey: true, shiftKey: true });
    expect(clear).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "x", ctrlKey: true, shiftKey: true });
    expect(clear).toHaveBeenCalledOnce();
    expect(screen.getByRole("button", { name: "Clear" })).toHaveAttribute(
      "title",
      "Clear the answer (Ctrl+Shift+X)",
    );
  });
});

describe("the transcript", () => {
  function transcriptOf(actions: LiveAction[]): HTMLElement {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    render(<LiveViewHarness state={run(actions, open)} />);
    return screen.getByRole("region", { name: "Transcript" });
  }

  it("keeps the last 200 of 250 lines, with a button for the 50 earlier ones", () => {
    const transcript = transcriptOf(
      Array.from({ length: 250 }, (_, n) => finalTurn(n, "interviewer", n * 1000)),
    );
    expect(within(transcript).getAllByRole("listitem")).toHaveLength(200);
    expect(within(transcript).getByText("Line 249")).toBeInTheDocument();
    expect(within(transcript).queryByText("Line 49")).toBeNull();
    fireEvent.click(within(transcript).getByRole("button", { name: "Show 50 earlier lines" }));
    expect(within(transcript).getAllByRole("listitem")).toHaveLength(250);
  });

  it("groups a speaker's lines unless they start more than 90 s apart", () => {
    const transcript = transcriptOf([
      finalTurn(1, "interviewer", 0),
      finalTurn(2, "interviewer", 30_000),
      finalTurn(3, "interviewer", 130_000),
      finalTurn(4, "candidate", 131_000),
    ]);
    const heads = within(transcript)
      .getAllByRole("listitem")
      .map((item) => item.querySelector(".turn-head")?.textContent ?? null);
    expect(heads).toEqual(["Interviewer0:00", null, "Interviewer2:10", "You2:11"]);
  });

  it("swaps a line's speaker", () => {
    const correctSpeaker = vi.fn();
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    render(
      <LiveViewHarness
        state={run([finalTurn(1, "candidate", 0)], open)}
        actions={{ correctSpeaker }}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Wrong speaker? Swap it" }));
    expect(correctSpeaker).toHaveBeenCalledWith("t1", "interviewer");
  });
});

describe("the answer settings", () => {
  it("open at first use on a window 640 px or wider, and remember being closed", () => {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    const view = render(<LiveViewHarness state={open} />);
    expect(screen.getByRole("region", { name: "Answer settings" })).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(localStorage.getItem("mirel.liveSettingsOpen")).toBe("closed");
    view.unmount();
    render(<LiveViewHarness state={open} />);
    expect(screen.queryByRole("region", { name: "Answer settings" })).toBeNull();
  });

  it("Wait needs auto-answer", () => {
    localStorage.setItem("mirel.desktop.panelMode", "expanded");
    const state: LiveState = run(
      [{ type: "local/settings", fields: { auto_answer: false } }],
      initialLiveState(),
    );
    render(<LiveViewHarness state={state} />);
    const wait = screen.getByRole("radiogroup", { name: "Wait" });
    expect(wait).toHaveAttribute("title", "Only applies to auto-answer");
    expect(within(wait).getByRole("radio", { name: "Quick" })).toBeDisabled();
  });
});

describe("global shortcuts in the live view", () => {
  it.each([
    ["togglePause", "togglePause"],
    ["answer", "answer"],
  ] as const)("%s runs its action, and nothing after the end", (detail, action) => {
    const spy = vi.fn();
    const view = render(<LiveViewHarness state={open} actions={{ [action]: spy }} />);
    window.dispatchEvent(new CustomEvent("mirel:shortcut", { detail }));
    expect(spy).toHaveBeenCalledOnce();
    view.rerender(
      <LiveViewHarness
        state={run([ev("session.ended", { state: "ended", settings: {} } as never)], open)}
        actions={{ [action]: spy }}
      />,
    );
    window.dispatchEvent(new CustomEvent("mirel:shortcut", { detail }));
    expect(spy).toHaveBeenCalledOnce();
  });

  it("prevAnswer and nextAnswer step through the answers", () => {
    const step = vi.fn();
    render(<LiveViewHarness state={open} actions={{ step }} />);
    window.dispatchEvent(new CustomEvent("mirel:shortcut", { detail: "prevAnswer" }));
    window.dispatchEvent(new CustomEvent("mirel:shortcut", { detail: "nextAnswer" }));
    expect(step.mock.calls).toEqual([[-1], [1]]);
  });
});
