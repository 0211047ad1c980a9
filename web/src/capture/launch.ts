// Remembered audio choices, the start-time check of the chosen app, and the capture
// configuration handed to the live view (from setup or when resuming a session).
import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge/settingsStore";
import {
  appPid,
  DEFAULT_OUTPUT,
  idleAlternative,
  outputDevice,
  outputName,
  refindApp,
  type SourceValue,
} from "./sources";
import type { AudioApp, AudioDevice, LaunchConfig } from "./types";

/** Types whose other party is heard; `phone` and `mock` use the microphone alone. */
export function usesOtherParty(sessionType: string): boolean {
  return sessionType !== "phone" && sessionType !== "mock";
}

export function storedOutputSource(store: SettingsStore): SourceValue {
  const value = store.getItem(KEYS.outputSource);
  return value && value.startsWith("out:") && value.length > 4 ? value : DEFAULT_OUTPUT;
}

export interface LastLaunch extends LaunchConfig {
  sessionId: string;
}

export function readLastLaunch(store: SettingsStore): LastLaunch | null {
  const raw = store.getItem(KEYS.lastLaunch);
  if (!raw) return null;
  try {
    const value: unknown = JSON.parse(raw);
    if (typeof value !== "object" || value === null) return null;
    const v = value as Record<string, unknown>;
    if (typeof v.sessionId !== "string" || typeof v.systemAudio !== "boolean") return null;
    const out: LastLaunch = { sessionId: v.sessionId, systemAudio: v.systemAudio };
    if (typeof v.micDeviceId === "string") out.micDeviceId = v.micDeviceId;
    if (typeof v.systemProcessId === "number") out.systemProcessId = v.systemProcessId;
    if (typeof v.systemProcessExe === "string") out.systemProcessExe = v.systemProcessExe;
    if (typeof v.systemDevice === "string") out.systemDevice = v.systemDevice;
    return out;
  } catch {
    return null;
  }
}

export function storeLastLaunch(store: SettingsStore, sessionId: string, launch: LaunchConfig) {
  store.setItem(KEYS.lastLaunch, JSON.stringify({ sessionId, ...launch }));
}

export type StartCheck =
  | { kind: "go"; app: AudioApp | null }
  | { kind: "gone"; fallback: SourceValue; message: string }
  | { kind: "idle"; chosen: AudioApp; other: AudioApp; message: string };

/** Start with a chosen app: is it still there, and is it the one making sound? */
export function startTimeCheck(input: {
  chosen: { pid: number; exe: string; name: string };
  apps: readonly AudioApp[];
  storedOutput: SourceValue;
  outputs: readonly AudioDevice[];
  confirmedPids: ReadonlySet<number>;
}): StartCheck {
  const { chosen, apps, storedOutput, outputs, confirmedPids } = input;
  if (apps.length === 0) return { kind: "go", app: null };
  const found = refindApp(chosen, apps);
  if (!found) {
    const fallbackName = outputName(storedOutput, outputs);
    return {
      kind: "gone",
      fallback: storedOutput,
      message: `${chosen.name} isn't open any more, so Mirel will listen to ${fallbackName} instead. Pick another app under Listen to, or press Start again.`,
    };
  }
  const other = idleAlternative(found, apps);
  if (other && !confirmedPids.has(found.pid)) {
    return {
      kind: "idle",
      chosen: found,
      other,
      message: `${found.name} isn't playing any sound, but ${other.name} is. If your interview is in ${other.name}, Mirel won't hear the interviewer.`,
    };
  }
  return { kind: "go", app: found };
}

/** The configuration from the setup screen's choices. */
export function launchFromChoices(input: {
  hearOtherParty: boolean;
  micDeviceId: string;
  source: SourceValue;
  chosenApp: { pid: number; exe: string } | null;
  foundApp: AudioApp | null;
}): LaunchConfig {
  const launch: LaunchConfig = { systemAudio: input.hearOtherParty };
  if (input.micDeviceId) launch.micDeviceId = input.micDeviceId;
  if (!input.hearOtherParty) return launch;
  const pid = appPid(input.source);
  if (pid !== null) {
    launch.systemProcessId = input.foundApp?.pid ?? pid;
    const exe = input.foundApp?.exe ?? input.chosenApp?.exe;
    if (exe) launch.systemProcessExe = exe;
  } else {
    launch.systemDevice = outputDevice(input.source) ?? "default";
  }
  return launch;
}

/** The configuration for resuming a session, from what was remembered. */
export function launchForResume(input: {
  sessionId: string;
  sessionType: string;
  store: SettingsStore;
  apps: readonly AudioApp[];
  /** The host can hear the other party (see `hostCapturesSystemAudio`). */
  capturesOtherParty: boolean;
}): LaunchConfig {
  const { sessionId, sessionType, store, apps, capturesOtherParty } = input;
  const last = readLastLaunch(store);
  const mine = last?.sessionId === sessionId ? last : null;
  const mic = mine ? mine.micDeviceId : store.getItem(KEYS.micDeviceId) || undefined;
  const base: LaunchConfig = { systemAudio: false };
  if (mic) base.micDeviceId = mic;
  if (!capturesOtherParty || !usesOtherParty(sessionType) || (mine && !mine.systemAudio)) {
    return base;
  }
  if (mine?.systemProcessId !== undefined) {
    const found = refindApp(
      { pid: mine.systemProcessId, exe: mine.systemProcessExe ?? "" },
      mine.systemProcessExe ? apps : [],
    );
    const launch: LaunchConfig = { ...base, systemAudio: true };
    launch.systemProcessId = found?.pid ?? mine.systemProcessId;
    const exe = found?.exe ?? mine.systemProcessExe;
    if (exe) launch.systemProcessExe = exe;
    return launch;
  }
  const device = mine ? mine.systemDevice : outputDevice(storedOutputSource(store));
  return device
    ? { ...base, systemAudio: true, systemDevice: device }
    : { ...base, systemAudio: true };
}
