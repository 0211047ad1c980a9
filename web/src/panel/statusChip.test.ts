import { describe, expect, it } from "vitest";
import { initialLiveState, type LiveState } from "../live";
import { elapsedText, statusChip } from "./statusChip";

function state(patch: Partial<LiveState>, stt?: string): LiveState {
  const base = { ...initialLiveState(), connection: "open" as const, ...patch };
  if (stt) base.providers = { stt: { provider: "stt", state: stt } } as LiveState["providers"];
  return base;
}

describe("the status chip", () => {
  // Each row also holds what a later rule would say, to show the earlier rule wins.
  it.each([
    [
      "connecting beats everything",
      state({ connection: "connecting", state: "ended" }, "down"),
      "Connecting…",
      "idle",
      true,
    ],
    [
      "reconnecting",
      state({ connection: "reconnecting", state: "streaming" }),
      "Reconnecting…",
      "warning",
      true,
    ],
    [
      "closed while running",
      state({ connection: "closed", state: "listening" }, "down"),
      "Disconnected",
      "error",
      false,
    ],
    [
      "closed and ended reads Ended",
      state({ connection: "closed", state: "ended" }),
      "Ended",
      "done",
      false,
    ],
    [
      "audio provider connecting",
      state({ state: "listening" }, "connecting"),
      "Connecting audio…",
      "idle",
      false,
    ],
    [
      "connecting audio is not shown while paused",
      state({ state: "paused" }, "connecting"),
      "Paused",
      "idle",
      false,
    ],
    ["speech disabled", state({ state: "streaming" }, "disabled"), "Text practice", "idle", false],
    [
      "speech down, even while paused",
      state({ state: "paused" }, "down"),
      "Transcription unavailable",
      "error",
      false,
    ],
    ["speech down after the end", state({ state: "ended" }, "down"), "Ended", "done", false],
    ["idle", state({ state: "idle" }), "Ready", "idle", false],
    ["listening", state({ state: "listening" }), "Listening", "live", false],
    ["speech detected", state({ state: "speech_detected" }), "Hearing speech", "live", false],
    [
      "question detected",
      state({ state: "question_detected" }),
      "Question detected",
      "busy",
      false,
    ],
    ["generating", state({ state: "generating" }), "Thinking…", "busy", false],
    ["streaming", state({ state: "streaming" }), "Answering", "busy", false],
    ["answer complete", state({ state: "answer_complete" }), "Listening", "live", false],
    ["follow-up", state({ state: "follow_up_detected" }), "Follow-up detected", "busy", false],
    [
      "speech reconnecting",
      state({ state: "stt_reconnecting" }),
      "Reconnecting audio…",
      "warning",
      false,
    ],
    [
      "answers reconnecting",
      state({ state: "ai_reconnecting" }),
      "Reconnecting AI…",
      "warning",
      false,
    ],
    ["error", state({ state: "error" }), "Error", "error", false],
    ["paused", state({ state: "paused" }), "Paused", "idle", false],
  ] as const)("%s", (_name, live, text, tone, pulsing) => {
    const chip = statusChip(live);
    expect(chip).toMatchObject({ text, tone });
    expect(chip.pulsing === true).toBe(pulsing);
  });
});

describe("the session timer's text", () => {
  it.each([
    [0, "0:00"],
    [-5_000, "0:00"],
    [59_999, "0:59"],
    [61_000, "1:01"],
    [3_599_000, "59:59"],
    [3_600_000, "1:00:00"],
    [3_725_000, "1:02:05"],
    [36_000_000, "10:00:00"],
  ])("%i ms reads %s", (ms, text) => {
    expect(elapsedText(ms)).toBe(text);
  });
});
