import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LocalSettingsStore } from "../bridge";
import type { AnswerRecord } from "../live/liveState";
import { AnswerCard, type AnswerCardProps } from "./AnswerCard";
import { answerRecord, BEHAVIORAL_ANSWER } from "./testing/fixtures";

afterEach(cleanup);

function setup(answer: AnswerRecord | null, extra: Partial<AnswerCardProps> = {}) {
  const props: AnswerCardProps = {
    answer,
    autoAnswer: true,
    pinned: false,
    onPin: vi.fn(),
    rateAnswer: vi.fn(() => Promise.resolve()),
    turns: [],
    speech: null,
    store: new LocalSettingsStore(() => undefined),
    copy: vi.fn(() => Promise.resolve()),
    ...extra,
  };
  const view = render(<AnswerCard {...props} />);
  const update = (next: Partial<AnswerCardProps>) =>
    view.rerender(<AnswerCard {...props} {...next} />);
  return { props, update, ...view };
}

describe("answer card", () => {
  it.each([
    [true, "Answers appear here as soon as a question is detected."],
    [false, "Auto answer is off — press Answer when you’re ready."],
  ])("without an answer (auto %s) explains what comes next", (autoAnswer, text) => {
    setup(null, { autoAnswer });
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it("streams: thinking, then growing text with new pieces, then the ready announcement", () => {
    const streaming = answerRecord({ status: "streaming", has_content: false });
    const { update } = setup(streaming, { onStop: vi.fn() });
    expect(screen.getByText("Thinking…")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Stop" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Copy" })).not.toBeInTheDocument();

    const chunk = (text: string) =>
      answerRecord({ status: "streaming", answer: { direct_answer: text } });
    update({ answer: chunk("I led the") });
    update({ answer: chunk("I led the migration") });
    expect(screen.queryByText("Thinking…")).not.toBeInTheDocument();
    const lead = document.querySelector(".answer-lead");
    expect(lead).toHaveTextContent("I led the migration");
    expect([...document.querySelectorAll(".stream-piece")].map((el) => el.textContent)).toEqual([
      " migration",
    ]);

    update({
      answer: answerRecord({
        status: "complete",
        answer: { direct_answer: "I led the migration." },
      }),
    });
    expect(document.querySelectorAll(".stream-piece")).toHaveLength(0);
    expect(screen.getByText("Answer ready: I led the migration.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Stop" })).not.toBeInTheDocument();
  });

  it("shows the sections of a complete behavioral answer with its badges and fill-ins", async () => {
    setup(answerRecord({ size: "medium", reasoning: "deep", answer: BEHAVIORAL_ANSWER }));
    expect(screen.getByRole("heading", { name: "Answer" })).toBeInTheDocument();
    expect(screen.getByText("in-depth")).toBeInTheDocument();
    expect(screen.getByText("Medium answer")).toBeInTheDocument();
    expect(screen.getByText("team size").tagName).toBe("MARK");
    expect(screen.getByText("Likely follow-up:")).toBeInTheDocument();
    expect(screen.getByText("Sources from your documents")).toBeInTheDocument();
    expect(screen.getByTitle("Led migration of payments to Kubernetes")).toHaveTextContent(
      "Resume · Resume.pdf: Led migration of payments to Kubernetes ✓",
    );
    expect(screen.queryByText(/40% more releases/)).not.toBeInTheDocument();
    await userEvent.click(
      screen.getByRole("button", { name: "Example from your background available" }),
    );
    expect(screen.getByText(/40% more releases/)).toBeInTheDocument();
  });

  it.each([
    ["chat", "", "Reply"],
    ["screenshot", "", "Screenshot answer"],
    ["auto", "📷 Screenshot", "Screenshot answer"],
    ["manual", "Why Rust?", "Answer"],
  ] as const)("a %s answer to %j is titled %s", (source, question, title) => {
    setup(answerRecord({ source, answer: { question, direct_answer: "x" } }));
    expect(screen.getByRole("heading", { name: title })).toBeInTheDocument();
  });

  it.each([
    [{ message: "Model overloaded", code: "llm", retryable: true }, "Model overloaded", true],
    [null, "The answer couldn’t be generated.", true],
    [{ message: "Blocked", code: "policy", retryable: false }, "Blocked", false],
  ])("a failed answer shows %j", async (error, text, canRetry) => {
    const onRetry = vi.fn();
    setup(answerRecord({ status: "failed", error, has_content: false }), { onRetry });
    expect(screen.getByRole("alert")).toHaveTextContent(text);
    const retry = screen.queryByRole("button", { name: "Try again" });
    expect(Boolean(retry)).toBe(canRetry);
    if (retry) {
      await userEvent.click(retry);
      expect(onRetry).toHaveBeenCalled();
    }
  });

  it.each([
    ["stopped", "auto", "Stopped. Press Answer to write it again."],
    ["stopped", "chat", "Stopped. Ask again in chat for the whole reply."],
    ["superseded", "auto", "Stopped — a newer question took over."],
    ["cleared", "auto", "Stopped."],
  ] as const)("cancelled %s (%s) reads %s", (reason, source, text) => {
    setup(
      answerRecord({
        status: "cancelled",
        cancel_reason: reason,
        source,
        answer: { direct_answer: "x" },
      }),
    );
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it("offers shorter/longer with the ends disabled, and copies the plain text", async () => {
    const shorter = vi.fn();
    const { props } = setup(
      answerRecord({ answer: { direct_answer: "Hi.", talking_points: ["One"] } }),
      {
        resize: { shorter, longer: null },
      },
    );
    await userEvent.click(screen.getByRole("button", { name: "Shorter" }));
    expect(shorter).toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Longer" })).toBeDisabled();
    await userEvent.click(screen.getByRole("button", { name: "Copy" }));
    expect(props.copy).toHaveBeenCalledWith("Hi.\n- One");
    expect(await screen.findByRole("button", { name: "Copied" })).toBeInTheDocument();
  });

  it("pins and unpins", async () => {
    const { props, update } = setup(answerRecord({ answer: { direct_answer: "x" } }));
    await userEvent.click(screen.getByRole("button", { name: "Pin" }));
    expect(props.onPin).toHaveBeenCalledWith("a1", true);
    update({ pinned: true });
    await userEvent.click(screen.getByRole("button", { name: "Pinned" }));
    expect(props.onPin).toHaveBeenLastCalledWith("a1", false);
  });
});

describe("rating", () => {
  const complete = answerRecord({ answer: { direct_answer: "An answer." } });

  it("thumbs down applies at once, asks what was off, and sends the chosen reason", async () => {
    const rateAnswer = vi.fn(() => Promise.resolve());
    setup(complete, { rateAnswer });
    await userEvent.click(screen.getByRole("button", { name: "Not a good answer" }));
    expect(screen.getByRole("button", { name: "Remove rating" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    const popover = screen.getByRole("dialog", { name: "What was off?" });
    expect(
      within(popover).getByText("Mirel adjusts to what you keep telling it."),
    ).toBeInTheDocument();
    await userEvent.click(within(popover).getByRole("button", { name: "Too long" }));
    expect(rateAnswer.mock.calls).toEqual([
      ["a1", "down", null],
      ["a1", "down", "too_long"],
    ]);
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("skip closes the popover and keeps the thumbs down", async () => {
    setup(complete);
    await userEvent.click(screen.getByRole("button", { name: "Not a good answer" }));
    await userEvent.click(screen.getByRole("button", { name: "Skip" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Remove rating" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
  });

  it("a failed send restores the previous rating", async () => {
    let reject: (error: Error) => void = () => {};
    const rateAnswer = vi
      .fn()
      .mockResolvedValueOnce(undefined)
      .mockImplementationOnce(() => new Promise((_, no) => (reject = no)));
    setup(complete, { rateAnswer });
    await userEvent.click(screen.getByRole("button", { name: "Good answer" }));
    await userEvent.click(screen.getByRole("button", { name: "Remove rating" }));
    expect(screen.getByRole("button", { name: "Good answer" })).toHaveAttribute(
      "aria-pressed",
      "false",
    );
    await act(async () => reject(new Error("offline")));
    expect(screen.getByRole("button", { name: "Remove rating" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    expect(rateAnswer).toHaveBeenLastCalledWith("a1", null, null);
  });

  it("is offered only for complete answers with content", () => {
    setup(answerRecord({ status: "streaming", answer: { direct_answer: "x" } }));
    expect(screen.queryByRole("button", { name: "Good answer" })).not.toBeInTheDocument();
  });
});

describe("partial content", () => {
  it("renders whatever part of the content has arrived, ignoring malformed fields", () => {
    const partial = {
      direct_answer: "Half an answer",
      talking_points: "not a list",
      code: { language: "py" },
      sources: [null, { excerpt: "From notes", doc_kind: "notes" }],
      trace: { input: "x" },
      design: "oops",
    } as unknown as AnswerRecord["answer"];
    setup({ ...answerRecord({ status: "complete" }), answer: partial });
    expect(screen.getByText("Half an answer")).toBeInTheDocument();
    expect(screen.getByTitle("From notes")).toHaveTextContent("Notes: From notes");
    expect(screen.queryByRole("tab")).not.toBeInTheDocument();
  });
});

describe("key points while browsing", () => {
  it("keep the user's hand marks when they come back to an answer", async () => {
    const first = answerRecord({ answer: BEHAVIORAL_ANSWER });
    const other = answerRecord({ answer_id: "a2", answer: { direct_answer: "Other.\n\nAnswer." } });
    const { update } = setup(first);
    await userEvent.click(screen.getByRole("button", { name: /payments migration/ }));
    expect(screen.getByRole("button", { name: /payments migration/ })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    update({ answer: other });
    expect(screen.getByRole("button", { name: "Other" })).toHaveAttribute("aria-pressed", "false");
    update({ answer: first });
    expect(screen.getByRole("button", { name: /payments migration/ })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
  });
});

describe("spoken walkthrough on the card", () => {
  it("is requested once per answer, even when its code view comes back", async () => {
    const coding = answerRecord({
      answer: { direct_answer: "Use a map.", code: { content: "x = 1", language: "py" } },
    });
    const other = answerRecord({ answer_id: "a2", answer: { direct_answer: "Other." } });
    const loadWalkthrough = vi.fn(() =>
      Promise.resolve({ intuition: "i", commentary: ["a", "b", "c"], complexity_defense: "d" }),
    );
    const { update } = setup(coding, { loadWalkthrough });
    await userEvent.click(screen.getByRole("tab", { name: "30s Spoken Walkthrough" }));
    expect(await screen.findByText("Before typing")).toBeInTheDocument();
    update({ answer: other });
    update({ answer: coding });
    await userEvent.click(screen.getByRole("tab", { name: "30s Spoken Walkthrough" }));
    expect(await screen.findByText("Before typing")).toBeInTheDocument();
    expect(loadWalkthrough).toHaveBeenCalledTimes(1);
  });
});
