import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { LiveAction, LiveState } from "../live";
import { connection, content, ev, run, started } from "../live/testing/events";
import { ChatPanel, chatEntries } from "./ChatPanel";

const props = (state: LiveState) => ({
  entries: chatEntries(state),
  ended: state.state === "ended",
});

const sent = (id: string, text: string): LiveAction => ({
  type: "local/chat_sent",
  id,
  text,
  ts: 1,
});

describe("the chat panel", () => {
  afterEach(cleanup);

  it("offers Send again for a message the dropped connection left unanswered", () => {
    const onSend = vi.fn();
    const state = run([
      connection("open"),
      sent("u-1", "Give an example"),
      connection("reconnecting"),
    ]);
    render(<ChatPanel {...props(state)} onSend={onSend} />);
    expect(
      screen.getByText("The connection dropped before Mirel replied.", { exact: false }),
    ).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Send again" }));
    expect(onSend).toHaveBeenCalledWith("Give an example");
  });

  it("shows the reason without Send again when the message cannot be retried", () => {
    const state = run([
      sent("u-1", "What about this screenshot?"),
      ev("error", { code: "screenshot_expired", message: "That screenshot expired." }),
    ]);
    render(<ChatPanel {...props(state)} onSend={vi.fn()} />);
    expect(screen.getByText("That screenshot expired.")).toBeVisible();
    expect(screen.queryByRole("button", { name: "Send again" })).toBeNull();
  });

  it("a reply stopped part-way offers Ask again with its prompt", () => {
    const onSend = vi.fn();
    const state = run([
      sent("u-1", "Make it shorter"),
      started("c1", "", { source: "chat" }),
      ev("answer.chunk", { answer_id: "c1", partial: content("Short version") }),
      ev("answer.cancelled", { answer_id: "c1", reason: "superseded" }),
    ]);
    render(<ChatPanel {...props(state)} onSend={onSend} />);
    expect(
      screen.getByText("Stopped part-way: a newer question took over.", { exact: false }),
    ).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Ask again" }));
    expect(onSend).toHaveBeenCalledWith("Make it shorter");
  });

  it("sends the typed text on Enter, and nothing once the session has ended", () => {
    const onSend = vi.fn();
    const view = render(<ChatPanel {...props(run([]))} onSend={onSend} />);
    const input = screen.getByLabelText("Ask Mirel");
    fireEvent.change(input, { target: { value: "  Rewrite it  " } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(onSend).toHaveBeenCalledWith("Rewrite it");
    expect(input).toHaveValue("");
    view.rerender(
      <ChatPanel
        {...props(run([ev("session.ended", { state: "ended", settings: {} })]))}
        onSend={onSend}
      />,
    );
    expect(screen.getByLabelText("Ask Mirel")).toBeDisabled();
  });
});
