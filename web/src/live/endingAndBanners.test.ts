import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answerCardNote, chatCancelNote } from "./answerNotes";
import { liveBanners } from "./banners";
import { EndingFlow, endedNotice } from "./ending";
import type { LiveAction } from "./liveActions";
import { initialLiveState } from "./liveState";
import { chunk, connection, ev, run, started } from "./testing/events";

describe("banners", () => {
  it.each<[string, LiveAction[], boolean, unknown[]]>([
    [
      "a refused connection offers Reconnect",
      [connection("closed", "Not authorized for this session", { code: "http_403" })],
      false,
      [
        {
          id: "connection",
          text: "Not authorized for this session",
          action: { kind: "reconnect" },
        },
      ],
    ],
    [
      "another live session offers to end it",
      [
        connection("closed", "Another session is live.", {
          code: "live_session_active",
          sessionId: "s0",
        }),
      ],
      false,
      [{ id: "connection", action: { kind: "end_other_session", sessionId: "s0" } }],
    ],
    [
      "no connection banner once the session ended",
      [connection("closed", "Session ended", { code: "session_ended" })],
      false,
      [],
    ],
    [
      "all health banners in order, with fallback texts",
      [
        ev("error", { code: "x", message: "Something broke" }),
        ev("provider.status", { provider: "stt", state: "reconnecting" }),
        ev("provider.status", { provider: "llm", state: "down" }),
        ev("audio.system_status", { state: "error" }),
        ev("audio.mic_status", { state: "error", detail: "Mic busy" }),
      ],
      true,
      [
        { id: "mic", tone: "error", text: "Mic busy" },
        {
          id: "system",
          tone: "warning",
          text: "System audio unavailable — only your mic is being heard.",
        },
        { id: "llm", tone: "warning", text: "AI is temporarily unavailable — retrying." },
        { id: "stt", tone: "warning", text: "Transcription reconnecting…" },
        { id: "error", text: "Something broke", action: { kind: "dismiss_error" } },
        {
          id: "sign_in",
          text: "Your sign-in has expired, so Mirel can't reconnect. Sign in again to carry on with this session.",
        },
      ],
    ],
    [
      "healthy providers show nothing",
      [
        connection("open"),
        ev("provider.status", { provider: "stt", state: "mock" }),
        ev("provider.status", { provider: "llm", state: "ready" }),
      ],
      false,
      [],
    ],
  ])("%s", (_name, actions, signInExpired, expected) => {
    const banners = liveBanners(run(actions), { signInExpired });
    expect(banners).toHaveLength(expected.length);
    expected.forEach((banner, i) => expect(banners[i]).toMatchObject(banner as object));
  });
});

describe("ending", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function flow() {
    const deps = {
      sendEnd: vi.fn(),
      endSession: vi.fn(() => Promise.reject(new Error("offline"))),
      goHome: vi.fn(),
    };
    return { flow: new EndingFlow(deps), ...deps };
  }

  it("returns home 800 ms after the service reports the end, without the HTTP fall-back", async () => {
    const { flow: f, sendEnd, endSession, goHome } = flow();
    f.request();
    expect(sendEnd).toHaveBeenCalledOnce();
    f.observe(run([ev("session.ended", { state: "ended", settings: {} })]));
    await vi.advanceTimersByTimeAsync(799);
    expect(goHome).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(goHome).toHaveBeenCalledOnce();
    await vi.advanceTimersByTimeAsync(5000);
    expect(endSession).not.toHaveBeenCalled();
  });

  it("ends over HTTP after 3 s without an end, ignores its failure, and returns home once", async () => {
    const { flow: f, endSession, goHome } = flow();
    f.request();
    f.request();
    f.observe(initialLiveState());
    await vi.advanceTimersByTimeAsync(3000);
    expect(endSession).toHaveBeenCalledOnce();
    expect(goHome).toHaveBeenCalledOnce();
    f.observe(run([ev("session.ended", { state: "ended", settings: {} })]));
    await vi.advanceTimersByTimeAsync(5000);
    expect(goHome).toHaveBeenCalledOnce();
  });

  it("does nothing after the view is gone", async () => {
    const { flow: f, goHome, endSession } = flow();
    f.request();
    f.dispose();
    await vi.advanceTimersByTimeAsync(5000);
    expect([endSession.mock.calls.length, goHome.mock.calls.length]).toEqual([0, 0]);
  });

  it.each<[string, LiveAction[], { ending: boolean; mock: boolean }, unknown]>([
    ["still running", [], { ending: false, mock: false }, null],
    [
      "ended elsewhere",
      [connection("closed", "Ended", { code: "session_ended" })],
      { ending: false, mock: false },
      { title: "This session was ended elsewhere" },
    ],
    [
      "ended by the service",
      [ev("session.ended", { state: "ended", settings: {} })],
      { ending: false, mock: false },
      { title: "This session has ended", actions: ["view_review", "back_home"] },
    ],
    [
      "a mock round",
      [ev("session.ended", { state: "ended", settings: {} })],
      { ending: false, mock: true },
      { text: "This round is over.", actions: ["back_home"] },
    ],
    [
      "ended by the user's request",
      [ev("session.ended", { state: "ended", settings: {} })],
      { ending: true, mock: false },
      null,
    ],
  ])("notice when %s", (_name, actions, context, expected) => {
    const notice = endedNotice(run(actions), context);
    if (expected === null) expect(notice).toBeNull();
    else expect(notice).toMatchObject(expected as object);
  });
});

describe("answer notes", () => {
  const cancelled = (
    reason: "stopped" | "superseded" | "session_ended" | "cleared",
    extra: LiveAction[] = [],
  ) =>
    run([
      { type: "local/chat_sent", id: "u1", text: "Why?", ts: 1 },
      started("c1", "", { source: "chat" }),
      ...extra,
      ev("answer.cancelled", { answer_id: "c1", reason }),
    ]).answers.get("c1")!;

  it.each<[string, ReturnType<typeof cancelled>, unknown, unknown]>([
    [
      "stopped chat reply",
      cancelled("stopped"),
      { text: "Stopped. Ask again in chat for the whole reply." },
      { text: "Stopped.", askAgain: true },
    ],
    [
      "superseded with content",
      cancelled("superseded", [chunk("c1", "Part")]),
      { text: "Stopped — a newer question took over." },
      { text: "Stopped part-way: a newer question took over.", askAgain: true },
    ],
    [
      "session ended",
      cancelled("session_ended"),
      { text: "Stopped." },
      { text: "Stopped: the session ended.", askAgain: true },
    ],
  ])("%s", (_name, answer, card, chat) => {
    expect(answerCardNote(answer)).toMatchObject(card as object);
    expect(chatCancelNote(answer)).toEqual(chat);
  });

  it.each<[string, { message: string; retryable: boolean } | null, unknown]>([
    [
      "with a message",
      { message: "Too slow", retryable: true },
      { text: "Too slow", tryAgain: true },
    ],
    [
      "without a message, not retryable",
      { message: "", retryable: false },
      { text: "The answer couldn’t be generated.", tryAgain: false },
    ],
  ])("failed answer %s", (_name, error, expected) => {
    const answer = run([
      started("a1", "q1"),
      ev("answer.failed", { answer_id: "a1", error: { code: "x", ...error! } }),
    ]).answers.get("a1")!;
    expect(answerCardNote(answer)).toEqual(expected);
  });
});
