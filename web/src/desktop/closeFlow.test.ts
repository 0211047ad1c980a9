import { describe, expect, it } from "vitest";
import { closeStep, confirmQuitStep } from "./closeFlow";
import { trayStep } from "./trayChoice";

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

describe("tray entries", () => {
  it.each([
    ["web", "live", { kind: "open-web" }],
    ["web", "login", { kind: "open-web" }],
    ["new-session", "home", { kind: "navigate", screen: "setup" }],
    ["history", "settings", { kind: "navigate", screen: "history" }],
    ["settings", "history", { kind: "navigate", screen: "settings" }],
    ["history", "live", { kind: "ignore" }],
    ["settings", "login", { kind: "ignore" }],
    ["new-session", "boot", { kind: "ignore" }],
    ["quit", "home", { kind: "ignore" }],
    [null, "home", { kind: "ignore" }],
  ] as const)("%s on %s", (choice, screen, step) => {
    expect(trayStep(choice, screen)).toEqual(step);
  });
});
