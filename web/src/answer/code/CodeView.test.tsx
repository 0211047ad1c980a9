import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { KEYS, LocalSettingsStore } from "../../bridge";
import { FLASH_MS } from "../useFlash";
import { CODING_ANSWER } from "../testing/fixtures";
import { CodeView } from "./CodeView";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const code = CODING_ANSWER.code ?? { language: "js", content: "" };

function renderView(overrides: Partial<Parameters<typeof CodeView>[0]> = {}) {
  const store = new LocalSettingsStore(() => undefined);
  const copy = vi.fn(() => Promise.resolve());
  render(
    <CodeView
      answerId="a1"
      code={code}
      walkthrough={undefined}
      complete
      store={store}
      copy={copy}
      {...overrides}
    />,
  );
  return { store, copy };
}

describe("code view", () => {
  it("labels the language, numbers the lines and highlights keywords", () => {
    renderView();
    expect(screen.getByText("JavaScript")).toBeInTheDocument();
    const numbers = [...document.querySelectorAll(".code-line__number")].map(
      (el) => el.textContent,
    );
    expect(numbers).toEqual(["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"]);
    const keywords = [...document.querySelectorAll(".tok-keyword")].map((el) => el.textContent);
    expect(keywords.slice(0, 4)).toEqual(["function", "const", "new", "Map"]);
    expect(document.querySelector(".tok-comment")).toHaveTextContent("// Two sum in one pass");
  });

  it("toggles wrapping and remembers it", async () => {
    const { store } = renderView();
    await userEvent.click(screen.getByRole("button", { name: "No wrap" }));
    expect(screen.getByRole("button", { name: "Wrap" })).toHaveAttribute("aria-pressed", "true");
    expect(store.getItem(KEYS.codeWrap)).toBe("on");
    expect(document.querySelector("pre")).toHaveClass("code-block__code--wrap");
    cleanup();
    render(
      <CodeView
        answerId="a1"
        code={code}
        walkthrough={undefined}
        complete
        store={store}
        copy={vi.fn()}
      />,
    );
    expect(screen.getByRole("button", { name: "Wrap" })).toBeInTheDocument();
  });

  it("copies the code and says Copied for 1.5 s", async () => {
    vi.useFakeTimers();
    const { copy } = renderView();
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    });
    expect(copy).toHaveBeenCalledWith(code.content);
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(FLASH_MS - 1));
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("button", { name: "Copy" })).toBeInTheDocument();
  });

  it("offers a language selector when a change is offered", async () => {
    const onChange = vi.fn();
    renderView({ languageChoice: { onChange } });
    const select = screen.getByRole("combobox", { name: "Code language" });
    expect(select).toHaveValue("javascript");
    await userEvent.selectOptions(select, "python");
    expect(onChange).toHaveBeenCalledWith("python");
  });
});

describe("spoken walkthrough tab", () => {
  const openTab = () =>
    userEvent.click(screen.getByRole("tab", { name: "30s Spoken Walkthrough" }));

  it("shows the answer's own walkthrough without loading", async () => {
    const load = vi.fn();
    renderView({ walkthrough: CODING_ANSWER.walkthrough, loadWalkthrough: load });
    await openTab();
    expect(screen.getByText("Before typing")).toBeInTheDocument();
    expect(screen.getAllByRole("listitem")).toHaveLength(3);
    expect(screen.getByText("Complexity defense")).toBeInTheDocument();
    expect(load).not.toHaveBeenCalled();
  });

  it("loads once, shows failure with Retry, then the loaded walkthrough", async () => {
    const load = vi
      .fn()
      .mockRejectedValueOnce({ message: "" })
      .mockResolvedValueOnce(CODING_ANSWER.walkthrough);
    renderView({ loadWalkthrough: load });
    await openTab();
    expect(await screen.findByText(/Could not prepare the walkthrough\./)).toBeInTheDocument();
    await userEvent.click(screen.getByRole("tab", { name: "Code" }));
    await openTab();
    expect(load).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Before typing")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
    expect(load).toHaveBeenCalledWith("a1");
  });

  it("says it is preparing while loading", async () => {
    renderView({ loadWalkthrough: () => new Promise(() => {}) });
    await openTab();
    expect(screen.getByText("Preparing a walkthrough of this solution…")).toBeInTheDocument();
  });

  it.each([
    [false, undefined, "The spoken walkthrough appears as Mirel finishes this coding answer."],
    [true, undefined, "This saved answer has no spoken walkthrough."],
  ])("complete %s without a loader: %s", async (complete, loader, text) => {
    renderView({ complete, loadWalkthrough: loader });
    await openTab();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it("arrow keys switch tabs", async () => {
    renderView({ walkthrough: CODING_ANSWER.walkthrough });
    screen.getByRole("tab", { name: "Code" }).focus();
    await userEvent.keyboard("{ArrowRight}");
    expect(screen.getByRole("tab", { name: "30s Spoken Walkthrough" })).toHaveAttribute(
      "aria-selected",
      "true",
    );
    await userEvent.keyboard("{ArrowLeft}");
    expect(screen.getByRole("tab", { name: "Code" })).toHaveAttribute("aria-selected", "true");
  });
});
