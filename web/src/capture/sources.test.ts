import { describe, expect, it } from "vitest";
import {
  CALL_OUTPUT,
  DEFAULT_OUTPUT,
  refindApp,
  sourceAfterAppList,
  sourceExplanation,
} from "./sources";
import type { AudioApp } from "./types";

const zoom: AudioApp = { pid: 100, exe: "Zoom.exe", name: "Zoom", active: true };
const chrome: AudioApp = { pid: 200, exe: "chrome.exe", name: "Google Chrome", active: false };
const firefoxLinux: AudioApp = { pid: 300, exe: "firefox-esr", name: "Firefox", active: true };
const teamsLinux: AudioApp = {
  pid: 400,
  exe: "teams-for-linux",
  name: "Microsoft Teams",
  active: true,
};

describe("finding a chosen app again", () => {
  const restarted = { ...zoom, pid: 101 };
  const idleCopy = { ...zoom, pid: 102, active: false };
  it.each([
    ["same pid and executable", [chrome, zoom], zoom],
    [
      "same executable in another case and path",
      [{ ...zoom, exe: "C:\\Zoom\\ZOOM.EXE" }],
      { ...zoom, exe: "C:\\Zoom\\ZOOM.EXE" },
    ],
    ["an active instance after a restart", [idleCopy, restarted], restarted],
    ["any instance when none is active", [chrome, idleCopy], idleCopy],
    ["nothing when the executable is gone", [chrome], null],
    ["not by pid alone", [{ ...chrome, pid: 100 }], null],
  ])("%s", (_name, apps, found) => {
    expect(refindApp({ pid: 100, exe: "zoom.exe" }, apps)).toEqual(found);
  });
});

describe("the source after a new app list", () => {
  const stored = "out:headset";
  it.each([
    [
      "no choice yet: the first active meeting app",
      false,
      DEFAULT_OUTPUT,
      null,
      [chrome, zoom],
      "app:100",
    ],
    [
      "no choice yet: Linux meeting app names count",
      false,
      DEFAULT_OUTPUT,
      null,
      [firefoxLinux, teamsLinux],
      "app:400",
    ],
    [
      "no choice yet: a quiet meeting app is not taken",
      false,
      DEFAULT_OUTPUT,
      null,
      [{ ...zoom, active: false }],
      stored,
    ],
    ["no choice yet: browsers are not taken", false, "app:300", null, [firefoxLinux], stored],
    ["the user's output choice is kept", true, DEFAULT_OUTPUT, null, [zoom], DEFAULT_OUTPUT],
    [
      "the user's app follows a restart",
      true,
      "app:100",
      { pid: 100, exe: "zoom.exe" },
      [{ ...zoom, pid: 150 }],
      "app:150",
    ],
    [
      "the user's app gone: the stored output",
      true,
      "app:100",
      { pid: 100, exe: "zoom.exe" },
      [chrome],
      stored,
    ],
  ])("%s", (_name, userChose, current, chosenApp, apps, source) => {
    expect(sourceAfterAppList({ current, userChose, chosenApp, apps, storedOutput: stored })).toBe(
      source,
    );
  });
});

describe("the explanation line", () => {
  const tail = " If a device is unplugged, Mirel switches to the default and back by itself.";
  it.each([
    [
      "a browser",
      "app:300",
      [firefoxLinux],
      "Captures this browser's sound. Other tabs playing sound in the same browser are heard too, so close or mute them.",
    ],
    [
      "another app",
      "app:100",
      [zoom],
      "Only this app is heard: games, music and notifications are left out.",
    ],
    [
      "a quiet app while another plays",
      "app:200",
      [zoom, chrome],
      "Google Chrome isn't playing any sound right now, but Zoom is. Pick the app your interview is in.",
    ],
    [
      "the call device",
      CALL_OUTPUT,
      [],
      `Captures the device Windows uses for calls (often your headset). Everything it plays is heard.${tail}`,
    ],
    [
      "an output",
      "out:speakers",
      [],
      `Everything this output plays is heard. Pick your meeting app above to leave other sounds out.${tail}`,
    ],
  ])("%s", (_name, source, apps, line) => {
    expect(sourceExplanation(source, apps)).toBe(line);
  });
});
