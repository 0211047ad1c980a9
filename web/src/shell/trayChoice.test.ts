import { describe, expect, it } from "vitest";
import { trayStep } from "./trayChoice";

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
