import { describe, expect, it, vi } from "vitest";
import type { ListenFacts } from "./listenFacts";
import {
  blockers,
  checkSummary,
  localChecks,
  probeItem,
  probeServer,
  serviceFailureItem,
  serviceItems,
  startAnywayBody,
  startLabel,
  type CheckItem,
} from "./readyCheck";

const listen = (patch: Partial<ListenFacts> = {}): ListenFacts => ({
  micName: "Headset (USB Audio)",
  hearsOther: true,
  otherOn: true,
  sourceShort: "Zoom",
  capturing: "Capturing Zoom only",
  silentApp: null,
  ...patch,
});

const item = (status: CheckItem["status"], blocker = false): CheckItem => ({
  id: Math.random().toString(36),
  label: "X",
  status,
  detail: "d",
  ...(blocker ? { severity: "blocker" as const } : {}),
});

describe("ready check", () => {
  it.each([
    ["all well", listen(), true, true, ["ok", "ok", "ok", "ok"], "Capturing Zoom only"],
    ["no microphone", listen({ micName: null }), true, true, ["fail", "ok", "ok", "ok"], null],
    [
      "interviewer off",
      listen({ otherOn: false }),
      true,
      true,
      ["ok", "warn", "ok", "ok"],
      "Off — Mirel only hears your microphone.",
    ],
    [
      "the chosen app is silent",
      listen({ silentApp: "Zoom isn't playing any sound right now, but Chrome is." }),
      true,
      true,
      ["ok", "warn", "ok", "ok"],
      "Zoom isn't playing any sound right now, but Chrome is.",
    ],
    [
      "microphone-only type",
      listen({ hearsOther: false, otherOn: false }),
      false,
      false,
      ["ok", "ok", "warn", "warn"],
      "Not used: this session listens through your microphone.",
    ],
  ])("local checks: %s", (_name, facts, resume, post, statuses, interviewerDetail) => {
    const items = localChecks({ listen: facts, resumePicked: resume, jobPostPicked: post });
    expect(items.map((i) => i.label)).toEqual([
      "Microphone",
      "Interviewer audio",
      "Resume",
      "Job description",
    ]);
    expect(items.map((i) => i.status)).toEqual(statuses);
    if (interviewerDetail) expect(items[1]!.detail).toBe(interviewerDetail);
    // Only a missing microphone blocks among the local checks.
    expect(blockers(items).map((i) => i.label)).toEqual(facts.micName ? [] : ["Microphone"]);
  });

  it.each([
    [null, "fail", "Can't reach the Mirel server.", true],
    [120.4, "ok", "120 ms to the Mirel server.", false],
    [800, "ok", "800 ms to the Mirel server.", false],
    [900, "warn", "900 ms to the Mirel server (slow).", false],
  ])("network probe of %s ms", (ms, status, detail, blocks) => {
    const probe = probeItem(ms);
    expect(probe).toMatchObject({ status, detail });
    expect(blockers([probe])).toHaveLength(blocks ? 1 : 0);
  });

  it("probes /health without caching and counts a non-2xx answer as unreachable", async () => {
    let clock = 0;
    const now = () => (clock += 50);
    const ok = vi.fn(async () => new Response("{}", { status: 200 }));
    expect(await probeServer("http://x", ok as typeof fetch, now)).toBe(50);
    expect(ok).toHaveBeenCalledWith(
      "http://x/health",
      expect.objectContaining({ cache: "no-store", signal: expect.any(AbortSignal) }),
    );
    const down = async () => new Response("", { status: 503 });
    expect(await probeServer("http://x", down as typeof fetch, now)).toBeNull();
    const offline = async () => Promise.reject(new TypeError("Failed to fetch"));
    expect(await probeServer("http://x", offline as typeof fetch, now)).toBeNull();
  });

  it("reads the service's checks and drops malformed ones", () => {
    const items = serviceItems([
      { id: "email", label: "Email", status: "fail", severity: "blocker", detail: "No", fix: "Do" },
      { id: "v", label: "App version", status: "warn", detail: "Old" },
      { label: "Broken", status: "maybe" },
      "nonsense",
    ]);
    expect(items).toEqual([
      { id: "email", label: "Email", status: "fail", severity: "blocker", detail: "No", fix: "Do" },
      { id: "v", label: "App version", status: "warn", detail: "Old" },
    ]);
    expect(blockers(items).map((i) => i.id)).toEqual(["email"]);
    expect(serviceFailureItem(null)).toMatchObject({
      label: "Mirel server",
      status: "fail",
      detail: "Checks unavailable.",
      fix: "Re-check in a moment.",
    });
    // A service failure is shown but does not block.
    expect(blockers([serviceFailureItem("Down")])).toEqual([]);
  });

  it.each([
    [[], true, "Checking…"],
    [[item("fail", true)], false, "1 problem to fix"],
    [[item("fail"), item("fail", true), item("warn")], false, "2 problems to fix"],
    [[item("warn"), item("ok")], false, "Ready · 1 tip"],
    [[item("warn"), item("warn")], false, "Ready · 2 tips"],
    [[item("ok")], false, "All set"],
  ])("summary %#", (items, checking, text) => {
    expect(checkSummary(items, checking)).toBe(text);
  });

  it.each([
    [{ starting: false, installing: false, blockerCount: 0 }, "Start Session"],
    [{ starting: true, installing: false, blockerCount: 0 }, "Starting…"],
    [{ starting: false, installing: true, blockerCount: 2 }, "Restarting to update…"],
    [{ starting: false, installing: false, blockerCount: 1 }, "Fix 1 problem to start"],
    [{ starting: false, installing: false, blockerCount: 3 }, "Fix 3 problems to start"],
  ])("Start reads %j", (state, label) => {
    expect(startLabel(state)).toBe(label);
  });

  it("lists each blocker in the start-anyway question", () => {
    const body = startAnywayBody([
      { ...item("fail", true), label: "Microphone", detail: "No microphone found." },
      { ...item("fail", true), label: "Network", detail: "Can't reach the Mirel server." },
    ]);
    expect(body).toBe(
      "Microphone: No microphone found. Network: Can't reach the Mirel server. The session may not hear or answer you — only continue if you're sure the check is wrong.",
    );
  });
});
