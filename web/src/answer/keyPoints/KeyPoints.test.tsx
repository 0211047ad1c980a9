import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it } from "vitest";
import { KEYS, LocalSettingsStore } from "../../bridge";
import type { TurnRecord } from "../../live/liveState";
import { answerRecord, BEHAVIORAL_ANSWER, turn } from "../testing/fixtures";
import { KeyPointMemory } from "./keyPointMemory";
import { KeyPoints } from "./KeyPoints";

afterEach(cleanup);

const answer = answerRecord({ spoken_from: 1, answer: BEHAVIORAL_ANSWER });
const question = turn("interviewer", "Tell me about a project you led.", 0, 2000);
const point = (name: RegExp) => screen.getByRole("button", { name });

function renderPoints(turns: TurnRecord[], store = new LocalSettingsStore(() => undefined)) {
  const memory = new KeyPointMemory();
  const view = render(<KeyPoints answer={answer} turns={turns} store={store} memory={memory} />);
  return {
    store,
    say: (...more: TurnRecord[]) =>
      view.rerender(
        <KeyPoints answer={answer} turns={[...turns, ...more]} store={store} memory={memory} />,
      ),
  };
}

describe("key points", () => {
  it("ticks a point off when the user says most of it, and marks the next one", () => {
    const { say } = renderPoints([question]);
    expect(screen.getByRole("heading", { name: "Key points" })).toBeInTheDocument();
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "false");
    expect(point(/payments migration/)).toHaveClass("key-point--next");

    say(turn("candidate", "So I led the migration of payments onto Kubernetes", 3000, 8000));
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "true");
    expect(point(/deployment time/)).toHaveClass("key-point--next");
  });

  it("ignores the interviewer, echoes and speech from before the answer", () => {
    const early = turn("candidate", "led payments migration Kubernetes", 0, 1000);
    const echo = { ...turn("candidate", "led payments migration Kubernetes"), echo: true };
    const { say } = renderPoints([early, question]);
    say(turn("interviewer", "you led the payments migration to Kubernetes"), echo);
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "false");
  });

  it("a point unticked by hand stays unticked when its words are said again", async () => {
    const said = turn("candidate", "I led the payments migration to Kubernetes");
    const { say } = renderPoints([question, said]);
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "true");
    await userEvent.click(point(/payments migration/));
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "false");
    say(turn("candidate", "again: I led the payments migration to Kubernetes"));
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "false");
  });

  it("stays ticked when later speech moves on", () => {
    const { say } = renderPoints([question]);
    say(turn("candidate", "I led the payments migration to Kubernetes"));
    say(turn("interviewer", "ok"), turn("candidate", "something else entirely"));
    expect(point(/payments migration/)).toHaveAttribute("aria-pressed", "true");
  });

  it("says when every point is covered", async () => {
    renderPoints([question]);
    for (const button of screen.getAllByRole("button", { pressed: false })) {
      if (button.classList.contains("key-point")) await userEvent.click(button);
    }
    expect(screen.getByRole("heading", { name: "All points covered" })).toBeInTheDocument();
  });

  it("hides the list and remembers it", async () => {
    const { store } = renderPoints([question]);
    await userEvent.click(screen.getByRole("button", { name: "Hide" }));
    expect(store.getItem(KEYS.adaptiveNext)).toBe("off");
    expect(screen.queryByRole("list")).not.toBeInTheDocument();
    expect(screen.getByText(/^Next:/)).toBeInTheDocument();
  });

  it("shows nothing for a one-paragraph answer without key points", () => {
    const single = answerRecord({
      answer: { direct_answer: "One paragraph only. Two sentences." },
    });
    const { container } = render(
      <KeyPoints
        answer={single}
        turns={[]}
        store={new LocalSettingsStore(() => undefined)}
        memory={new KeyPointMemory()}
      />,
    );
    expect(container).toBeEmptyDOMElement();
  });
});
