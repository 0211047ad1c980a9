import { describe, expect, it } from "vitest";
import { detailsExplanation, detailsTitle, overallHealth, stripLines } from "./captureHealth";

describe("overall capture health", () => {
  it.each([
    ["closed", "active", "active", "offline"],
    ["open", "recovering", "active", "recovering"],
    ["open", "muted", "active", "active"],
    ["open", "muted", "not_selected", "muted"],
  ] as const)("%s with %s + %s → %s", (connection, mic, system, health) => {
    expect(overallHealth(connection, { mic, system })).toBe(health);
  });
});

describe("the Audio & connection section", () => {
  it.each([
    [
      { connection: "open", ended: true, paused: true },
      "Audio & connection · Session ended",
      /^The session has ended/,
    ],
    [
      { connection: "reconnecting", ended: false, paused: true },
      "Audio & connection · Paused · reconnecting",
      /^Paused: captured audio/,
    ],
    [
      { connection: "open", ended: false, paused: false },
      "Audio & connection · Connected",
      /^Device availability/,
    ],
    [
      { connection: "closed", ended: false, paused: false },
      "Audio & connection · Offline",
      /^Audio is not reaching/,
    ],
  ] as const)("%j", (phase, title, explanation) => {
    expect(detailsTitle(phase)).toBe(title);
    expect(detailsExplanation(phase)).toMatch(explanation);
  });
});

describe("the amber strip", () => {
  it("lists messages before advice, without repeats, and nothing once ended", () => {
    const advice = { mic: "Mic advice", system: "Shared" };
    expect(stripLines({ general: "Shared", mic: null, system: null }, advice, false)).toEqual([
      "Shared",
      "Mic advice",
    ]);
    expect(stripLines({ general: null, mic: "Mic broke", system: null }, advice, false)).toEqual([
      "Mic broke",
      "Shared",
    ]);
    expect(stripLines({ general: "x", mic: "y", system: "z" }, advice, true)).toEqual([]);
  });
});
