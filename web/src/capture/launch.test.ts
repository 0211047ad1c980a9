import { KEYS } from "../bridge";
import { describe, expect, it } from "vitest";
import { LocalSettingsStore } from "../bridge/settingsStore";
import { launchForResume, launchFromChoices, readLastLaunch, startTimeCheck } from "./launch";
import type { AudioApp, AudioDevice } from "./types";

const zoom: AudioApp = { pid: 100, exe: "zoom.exe", name: "Zoom", active: false };
const chrome: AudioApp = { pid: 200, exe: "chrome.exe", name: "Google Chrome", active: true };
const outputs: AudioDevice[] = [
  { id: "spk", name: "Speakers", isDefault: true, isCommunications: false },
  { id: "hs", name: "Headset", isDefault: false, isCommunications: true },
];

function store(values: Record<string, string> = {}) {
  const s = new LocalSettingsStore(() => undefined);
  for (const [key, value] of Object.entries(values)) s.setItem(key, value);
  return s;
}

describe("the start-time check", () => {
  const chosen = { pid: 100, exe: "zoom.exe", name: "Zoom" };
  const base = { chosen, storedOutput: "out:hs", outputs, confirmedPids: new Set<number>() };

  it("goes ahead without asking when the list is empty", () => {
    expect(startTimeCheck({ ...base, apps: [] })).toEqual({ kind: "go", app: null });
  });

  it("warns when the app is gone and names the fallback output", () => {
    expect(startTimeCheck({ ...base, apps: [chrome] })).toEqual({
      kind: "gone",
      fallback: "out:hs",
      message:
        "Zoom isn't open any more, so Mirel will listen to Headset instead. Pick another app under Listen to, or press Start again.",
    });
  });

  it("warns when the app is idle while another plays, until this pid is confirmed", () => {
    expect(startTimeCheck({ ...base, apps: [zoom, chrome] })).toMatchObject({
      kind: "idle",
      message:
        "Zoom isn't playing any sound, but Google Chrome is. If your interview is in Google Chrome, Mirel won't hear the interviewer.",
    });
    expect(
      startTimeCheck({ ...base, apps: [zoom, chrome], confirmedPids: new Set([100]) }),
    ).toEqual({ kind: "go", app: zoom });
  });

  it("uses a restarted instance", () => {
    const restarted = { ...zoom, pid: 111, active: true };
    expect(startTimeCheck({ ...base, apps: [restarted, chrome] })).toEqual({
      kind: "go",
      app: restarted,
    });
  });
});

describe("the capture configuration", () => {
  it.each([
    [
      "microphone only",
      {
        hearOtherParty: false,
        micDeviceId: "",
        source: "app:100",
        chosenApp: null,
        foundApp: null,
      },
      { systemAudio: false },
    ],
    [
      "an output device",
      {
        hearOtherParty: true,
        micDeviceId: "mic1",
        source: "out:communications",
        chosenApp: null,
        foundApp: null,
      },
      { systemAudio: true, micDeviceId: "mic1", systemDevice: "communications" },
    ],
    [
      "the found instance of an app",
      {
        hearOtherParty: true,
        micDeviceId: "",
        source: "app:100",
        chosenApp: { pid: 100, exe: "zoom.exe" },
        foundApp: { ...zoom, pid: 111 },
      },
      { systemAudio: true, systemProcessId: 111, systemProcessExe: "zoom.exe" },
    ],
    [
      "the chosen app when the list was empty",
      {
        hearOtherParty: true,
        micDeviceId: "",
        source: "app:100",
        chosenApp: { pid: 100, exe: "zoom.exe" },
        foundApp: null,
      },
      { systemAudio: true, systemProcessId: 100, systemProcessExe: "zoom.exe" },
    ],
  ])("%s", (_name, input, launch) => expect(launchFromChoices(input)).toEqual(launch));
});

describe("resuming a session", () => {
  const last = (value: object) => ({ [KEYS.lastLaunch]: JSON.stringify(value) });
  it.each([
    [
      "no memory: default output",
      "interview",
      {},
      [],
      { systemAudio: true, systemDevice: "default" },
    ],
    [
      "another session's launch: stored microphone and output",
      "interview",
      {
        ...last({ sessionId: "other", systemAudio: false }),
        [KEYS.micDeviceId]: "m2",
        [KEYS.outputSource]: "out:hs",
      },
      [],
      { systemAudio: true, micDeviceId: "m2", systemDevice: "hs" },
    ],
    [
      "phone: microphone only",
      "phone",
      { [KEYS.micDeviceId]: "m2" },
      [],
      { systemAudio: false, micDeviceId: "m2" },
    ],
    [
      "this session had the other party off",
      "meeting",
      last({ sessionId: "s1", systemAudio: false, micDeviceId: "m1" }),
      [],
      { systemAudio: false, micDeviceId: "m1" },
    ],
    [
      "this session's app, found again after a restart",
      "interview",
      last({
        sessionId: "s1",
        systemAudio: true,
        systemProcessId: 100,
        systemProcessExe: "zoom.exe",
      }),
      [chrome, { ...zoom, pid: 105 }],
      { systemAudio: true, systemProcessId: 105, systemProcessExe: "zoom.exe" },
    ],
    [
      "this session's app not listed: remembered as it was",
      "interview",
      last({
        sessionId: "s1",
        systemAudio: true,
        systemProcessId: 100,
        systemProcessExe: "zoom.exe",
      }),
      [chrome],
      { systemAudio: true, systemProcessId: 100, systemProcessExe: "zoom.exe" },
    ],
    [
      "this session's device",
      "interview",
      {
        ...last({ sessionId: "s1", systemAudio: true, systemDevice: "spk" }),
        [KEYS.outputSource]: "out:hs",
      },
      [],
      { systemAudio: true, systemDevice: "spk" },
    ],
  ])("%s", (_name, type, values, apps, launch) => {
    expect(
      launchForResume({
        sessionId: "s1",
        sessionType: type,
        store: store(values),
        apps,
        capturesOtherParty: true,
      }),
    ).toEqual(launch);
  });

  it("a host that cannot hear the other party resumes with the microphone only", () => {
    const values = last({
      sessionId: "s1",
      systemAudio: true,
      micDeviceId: "m1",
      systemDevice: "spk",
    });
    expect(
      launchForResume({
        sessionId: "s1",
        sessionType: "interview",
        store: store(values),
        apps: [],
        capturesOtherParty: false,
      }),
    ).toEqual({ systemAudio: false, micDeviceId: "m1" });
  });

  it.each([
    ["{", null],
    [JSON.stringify({ sessionId: 5, systemAudio: true }), null],
    [JSON.stringify({ sessionId: "s", systemAudio: "yes" }), null],
    [
      JSON.stringify({ sessionId: "s", systemAudio: true, systemProcessId: "7" }),
      { sessionId: "s", systemAudio: true },
    ],
  ])("a stored last launch %s reads as %j", (raw, read) => {
    expect(readLastLaunch(store({ [KEYS.lastLaunch]: raw }))).toEqual(read);
  });
});
