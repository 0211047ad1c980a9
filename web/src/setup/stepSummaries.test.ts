import { describe, expect, it } from "vitest";
import { listenFacts, shortName, type ListenFacts } from "./listenFacts";
import { stepSummaries, type SummaryInput } from "./stepSummaries";

const facts = (patch: Partial<ListenFacts> = {}): ListenFacts => ({
  micName: "Microphone (Blue Yeti)",
  hearsOther: true,
  otherOn: true,
  sourceShort: "Zoom",
  capturing: "Capturing Zoom only",
  silentApp: null,
  ...patch,
});

const input = (patch: Partial<SummaryInput> = {}): SummaryInput => ({
  type: "interview",
  role: "",
  offerMissing: false,
  interviewLoaded: false,
  listen: facts(),
  pickedCount: 2,
  resumePicked: true,
  offeredCount: 1,
  language: "en",
  answerLanguage: "",
  length: "auto",
  autoAnswer: true,
  ...patch,
});

const row = (patch: Partial<SummaryInput>, at: number) => {
  const step = stepSummaries(input(patch))[at]!;
  return [step.summary, step.state];
};

describe("step summaries", () => {
  it.each([
    [{}, ["Interview", "todo"]],
    [{ role: "  Staff Engineer " }, ["Interview · Staff Engineer", "done"]],
    [{ interviewLoaded: true }, ["Interview", "done"]],
    [
      { type: "mock" as const, offerMissing: true, role: "PM" },
      ["Mock interview · PM", "attention"],
    ],
  ])("session %j", (patch, expected) => {
    expect(row(patch, 0)).toEqual(expected);
  });

  it.each([
    [{}, ["Blue Yeti + Zoom", "done"]],
    [{ listen: facts({ micName: null }) }, ["No microphone + Zoom", "attention"]],
    [{ listen: facts({ otherOn: false }) }, ["Blue Yeti + Interviewer off", "attention"]],
    // Interviewer off is fine for a type that isn't a call.
    [
      { type: "assessment" as const, listen: facts({ otherOn: false }) },
      ["Blue Yeti + Interviewer off", "done"],
    ],
    [{ listen: facts({ silentApp: "Zoom is quiet" }) }, ["Blue Yeti + Zoom", "attention"]],
    [
      { type: "phone" as const, listen: facts({ hearsOther: false, otherOn: false }) },
      ["Blue Yeti", "done"],
    ],
    [{ listen: facts({ sourceShort: "Default output" }) }, ["Blue Yeti + Default output", "done"]],
  ])("listen to %j", (patch, expected) => {
    expect(row(patch, 1)).toEqual(expected);
  });

  it.each([
    [{ pickedCount: 0, resumePicked: false }, ["None picked", "attention"]],
    [{ pickedCount: 3, resumePicked: true }, ["3 picked", "done"]],
    [{ pickedCount: 1, resumePicked: false }, ["1 picked, no resume", "attention"]],
    [
      { type: "mock" as const, pickedCount: 1, resumePicked: false },
      ["1 picked, no resume", "done"],
    ],
    [{ type: "mock" as const, pickedCount: 0, resumePicked: false }, ["None picked", "todo"]],
  ])("documents %j", (patch, expected) => {
    expect(row(patch, 2)).toEqual(expected);
  });

  it.each([
    [{}, "Auto length · Automatic"],
    [{ length: "short", autoAnswer: false }, "Short length · On request"],
    [{ offeredCount: 3, language: "de" }, "Deutsch (German) · Auto length · Automatic"],
    [
      { offeredCount: 3, language: "auto", answerLanguage: "en" },
      "Auto-detect, answers in English · Auto length · Automatic",
    ],
    [{ type: "mock" as const, offeredCount: 3, length: "detailed" }, "Detailed length"],
  ])("answers %j", (patch, summary) => {
    expect(row(patch, 3)[0]).toBe(summary);
  });
});

describe("listen facts", () => {
  it.each([
    ["Microphone (Realtek Audio)", "Realtek Audio"],
    ["Headset (AB)", "Headset (AB)"],
    ["Built-in microphone", "Built-in microphone"],
  ])("short name of %s", (name, short) => {
    expect(shortName(name)).toBe(short);
  });

  const base = {
    sessionType: "interview",
    systemAudioSupported: true,
    toggleOn: true,
    mics: [{ id: "m", name: "Mic (USB)", isDefault: true }],
    micDeviceId: "",
    chosenApp: null,
    outputs: [{ id: "spk", name: "Speakers (HDA)", isDefault: true, isCommunications: true }],
  };
  const zoom = { pid: 7, exe: "/usr/bin/zoom", name: "Zoom", active: false };
  const chrome = { pid: 8, exe: "/opt/google/chrome/chrome.exe", name: "Chrome", active: true };

  it.each([
    [
      "default output",
      { source: "out:default", apps: [] },
      "Default output",
      "Capturing Speakers (HDA)",
      false,
    ],
    ["a device", { source: "out:spk", apps: [] }, "HDA", "Capturing Speakers (HDA)", false],
    [
      "a quiet app beside a playing one",
      { source: "app:7", apps: [zoom, chrome] },
      "Zoom",
      "Capturing Zoom only",
      true,
    ],
    [
      "a browser",
      { source: "app:8", apps: [zoom, chrome] },
      "Chrome",
      "Capturing Chrome (all its tabs)",
      false,
    ],
  ])("%s", (_name, patch, short, capturing, silent) => {
    const f = listenFacts({ ...base, ...patch });
    expect(f).toMatchObject({ micName: "Mic (USB)", sourceShort: short, capturing, otherOn: true });
    expect(f.silentApp !== null).toBe(silent);
  });

  it("has no microphone name without microphones, and no other party for a phone call", () => {
    const f = listenFacts({
      ...base,
      sessionType: "phone",
      mics: [],
      source: "out:default",
      apps: [],
    });
    expect(f).toMatchObject({ micName: null, hearsOther: false, otherOn: false });
  });
});
