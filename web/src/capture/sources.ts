// The other party's source: its value, the known meeting apps and browsers, finding a chosen
// app again in a fresh list, and the line that explains a choice.
import type { AudioApp, AudioDevice } from "./types";

/** `out:default`, `out:communications`, `out:<device id>` or `app:<pid>`. */
export type SourceValue = string;

export const DEFAULT_OUTPUT: SourceValue = "out:default";
export const CALL_OUTPUT: SourceValue = "out:communications";

// Windows executables and the Linux ones of the same applications, compared by base name.
export const MEETING_APPS = new Set([
  "zoom.exe",
  "ms-teams.exe",
  "teams.exe",
  "webexmta.exe",
  "ciscocollabhost.exe",
  "skype.exe",
  "slack.exe",
  "discord.exe",
  "zoom",
  "zoom.real",
  "teams-for-linux",
  "teams",
  "webex",
  "ciscocollabhost",
  "skype",
  "skypeforlinux",
  "slack",
  "discord",
]);

export const BROWSERS = new Set([
  "chrome.exe",
  "msedge.exe",
  "firefox.exe",
  "brave.exe",
  "opera.exe",
  "vivaldi.exe",
  "arc.exe",
  "chrome",
  "google-chrome",
  "google-chrome-stable",
  "chromium",
  "chromium-browser",
  "msedge",
  "microsoft-edge",
  "microsoft-edge-stable",
  "firefox",
  "firefox-esr",
  "firefox-bin",
  "brave",
  "brave-browser",
  "opera",
  "vivaldi",
  "vivaldi-bin",
]);

/** The text after the last `\` or `/`, lower-cased. */
export function exeBaseName(exe: string): string {
  return exe.slice(Math.max(exe.lastIndexOf("\\"), exe.lastIndexOf("/")) + 1).toLowerCase();
}

export const sameExe = (a: string, b: string) => exeBaseName(a) === exeBaseName(b);
export const isMeetingApp = (exe: string) => MEETING_APPS.has(exeBaseName(exe));
export const isBrowser = (exe: string) => BROWSERS.has(exeBaseName(exe));

export function appPid(source: SourceValue): number | null {
  if (!source.startsWith("app:")) return null;
  const pid = Number(source.slice(4));
  return Number.isInteger(pid) && pid > 0 ? pid : null;
}

export const appSource = (pid: number): SourceValue => `app:${pid}`;

/** The device part of an `out:` value, or null for an app. */
export function outputDevice(source: SourceValue): string | null {
  return source.startsWith("out:") ? source.slice(4) : null;
}

/** A chosen app found again: same pid and executable, else an active instance of the same
 * executable, else any instance of it. */
export function refindApp(
  chosen: { pid: number; exe: string },
  apps: readonly AudioApp[],
): AudioApp | null {
  return (
    apps.find((app) => app.pid === chosen.pid && sameExe(app.exe, chosen.exe)) ??
    apps.find((app) => app.active && sameExe(app.exe, chosen.exe)) ??
    apps.find((app) => sameExe(app.exe, chosen.exe)) ??
    null
  );
}

/** The source after a new app list arrived. */
export function sourceAfterAppList(input: {
  current: SourceValue;
  userChose: boolean;
  chosenApp: { pid: number; exe: string } | null;
  apps: readonly AudioApp[];
  storedOutput: SourceValue;
}): SourceValue {
  const { current, userChose, chosenApp, apps, storedOutput } = input;
  if (!userChose) {
    const meeting = apps.find((app) => app.active && isMeetingApp(app.exe));
    return meeting ? appSource(meeting.pid) : storedOutput;
  }
  if (appPid(current) === null) return current;
  if (!chosenApp) return storedOutput;
  const found = refindApp(chosenApp, apps);
  return found ? appSource(found.pid) : storedOutput;
}

export const PLAYING_LEVEL = 0.04;

export function isPlaying(app: AudioApp, level: number): boolean {
  return app.active || level > PLAYING_LEVEL;
}

const NON_APP_TAIL = " If a device is unplugged, Mirel switches to the default and back by itself.";

/** The line under the picker explaining what the choice captures. */
export function sourceExplanation(source: SourceValue, apps: readonly AudioApp[]): string {
  const pid = appPid(source);
  const app = pid === null ? undefined : apps.find((a) => a.pid === pid);
  if (app) {
    const other = !app.active ? apps.find((a) => a.active && a.pid !== app.pid) : undefined;
    if (other) {
      return `${app.name} isn't playing any sound right now, but ${other.name} is. Pick the app your interview is in.`;
    }
    return isBrowser(app.exe)
      ? "Captures this browser's sound. Other tabs playing sound in the same browser are heard too, so close or mute them."
      : "Only this app is heard: games, music and notifications are left out.";
  }
  if (source === CALL_OUTPUT) {
    return `Captures the device Windows uses for calls (often your headset). Everything it plays is heard.${NON_APP_TAIL}`;
  }
  return `Everything this output plays is heard. Pick your meeting app above to leave other sounds out.${NON_APP_TAIL}`;
}

/** The chosen app is quiet while another listed app plays: the other one, else null. */
export function idleAlternative(chosen: AudioApp, apps: readonly AudioApp[]): AudioApp | null {
  if (chosen.active) return null;
  return apps.find((app) => app.active && app.pid !== chosen.pid) ?? null;
}

/** The name of the output an `out:` value points at, for messages. */
export function outputName(source: SourceValue, outputs: readonly AudioDevice[]): string {
  const device = outputDevice(source);
  if (device === "communications") {
    return outputs.find((o) => o.isCommunications)?.name ?? "the call device";
  }
  if (device && device !== "default") {
    const named = outputs.find((o) => o.id === device);
    if (named) return named.name;
  }
  return outputs.find((o) => o.isDefault)?.name ?? "the default output";
}
