import { KEYS } from "../bridge";
import { describe, expect, it, vi } from "vitest";
import { LocalSettingsStore } from "../bridge/settingsStore";
import { resumeLaunch } from "./resumeSession";

function deps(overrides: { gate?: boolean; captures?: boolean } = {}) {
  const store = new LocalSettingsStore(() => undefined);
  store.setItem(
    KEYS.lastLaunch,
    JSON.stringify({
      sessionId: "s1",
      systemAudio: true,
      systemProcessId: 100,
      systemProcessExe: "zoom",
    }),
  );
  return {
    passUpdateGate: vi.fn(async () => overrides.gate ?? true),
    capturesOtherParty: overrides.captures ?? true,
    listApps: vi.fn(async () => [{ pid: 105, exe: "zoom", name: "Zoom", active: true }]),
    store,
  };
}

describe("resuming a session from home", () => {
  it("finds the session's app again on a host that hears the other party", async () => {
    const d = deps();
    await expect(resumeLaunch({ id: "s1", type: "interview" }, d)).resolves.toEqual({
      systemAudio: true,
      systemProcessId: 105,
      systemProcessExe: "zoom",
    });
  });

  it.each([
    ["a host that cannot hear the other party", { captures: false }, "interview"],
    ["a phone session", {}, "phone"],
  ])("%s: microphone only, no app list read", async (_name, overrides, type) => {
    const d = deps(overrides);
    await expect(resumeLaunch({ id: "s1", type }, d)).resolves.toEqual({ systemAudio: false });
    expect(d.listApps).not.toHaveBeenCalled();
  });

  it("a held update gate opens nothing", async () => {
    const d = deps({ gate: false });
    await expect(resumeLaunch({ id: "s1", type: "interview" }, d)).resolves.toBeNull();
    expect(d.listApps).not.toHaveBeenCalled();
  });
});
