import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

const calls = vi.hoisted(() => ({ notes: [] as unknown[][], files: [] as unknown[][] }));
vi.mock("../api", async (original) => {
  const actual = await original<typeof import("../api")>();
  const card = {
    spofs: ["One database"],
    bottlenecks: ["Hot reads"],
    trade_offs: ["Freshness for speed"],
    follow_ups: [{ question: "What if the cache dies?", answer: "Reads fall through." }],
  };
  return {
    ...actual,
    api: {
      ...actual.api,
      defenseNotes: (...args: unknown[]) => {
        calls.notes.push(args);
        return Promise.resolve(card);
      },
      defenseFile: (...args: unknown[]) => {
        calls.files.push(args);
        return Promise.resolve(card);
      },
    },
  };
});

const { ArchitectureCritique } = await import("./ArchitectureCritique");

describe("the architecture critique", () => {
  afterEach(() => {
    cleanup();
    calls.notes.length = 0;
    calls.files.length = 0;
  });

  it("needs 20 characters of notes, then shows the Defense Card", async () => {
    render(<ArchitectureCritique sessionId="s-1" />);
    fireEvent.click(screen.getByText("Critique architecture / diagram"));
    const build = screen.getByRole("button", { name: "Build Defense Card" });
    const notes = screen.getByLabelText("Architecture notes");
    fireEvent.change(notes, { target: { value: "   short notes      " } });
    expect(build).toBeDisabled();
    fireEvent.change(notes, { target: { value: "API, Postgres, Redis cache" } });
    fireEvent.click(build);
    expect(await screen.findByRole("heading", { name: "Defense Card" })).toBeVisible();
    expect(calls.notes).toEqual([["s-1", "API, Postgres, Redis cache"]]);
    expect(screen.getByText("Three likely follow-up questions")).toBeVisible();
    expect(screen.getByText("What if the cache dies?")).toBeVisible();
  });

  it("refuses a file over 5 MB and sends a chosen file with its name", async () => {
    const { container } = render(<ArchitectureCritique sessionId="s-1" />);
    fireEvent.click(screen.getByText("Critique architecture / diagram"));
    const input = container.querySelector<HTMLInputElement>('input[type="file"]')!;
    const big = new File([new Uint8Array(5_242_881)], "huge.png", { type: "image/png" });
    fireEvent.change(input, { target: { files: [big] } });
    expect(screen.getByText("Upload a file smaller than 5 MB.")).toBeVisible();
    const diagram = new File(["graph"], "design.md", { type: "text/markdown" });
    fireEvent.change(input, { target: { files: [diagram] } });
    expect(screen.getByText("design.md")).toBeVisible();
    fireEvent.click(screen.getByRole("button", { name: "Build Defense Card" }));
    expect(await screen.findByRole("heading", { name: "Defense Card" })).toBeVisible();
    expect(calls.files).toEqual([["s-1", diagram, ""]]);
  });
});
