import { describe, expect, it } from "vitest";
import { closeStep, confirmQuitStep } from "./closeFlow";

describe("closing the window", () => {
  it.each([
    ["ask", false, "ask"],
    ["tray", false, "hide"],
    ["quit", false, "quit"],
    ["ask", true, "ask"],
    ["tray", true, "ask"],
    ["quit", true, "ask"],
  ] as const)("action %s, live session %s → %s", (action, live, step) => {
    expect(closeStep(action, live)).toBe(step);
  });

  it("the host's quit confirmation asks only during a session", () => {
    expect(confirmQuitStep(false)).toBe("quit");
    expect(confirmQuitStep(true)).toBe("ask");
  });
});
