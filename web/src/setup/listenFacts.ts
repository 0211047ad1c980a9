// What the audio choices amount to, in the words the step summary and the ready check use.
import { usesOtherParty } from "../capture/launch";
import {
  appPid,
  idleAlternative,
  isBrowser,
  outputDevice,
  type SourceValue,
} from "../capture/sources";
import type { AudioApp, AudioDevice } from "../capture/types";
import type { ChosenApp } from "./useAudioChoice";

export interface ListenFacts {
  /** The microphone in use, or null when there is none. */
  micName: string | null;
  /** The session type hears the other party on this host. */
  hearsOther: boolean;
  /** …and the user has it on. */
  otherOn: boolean;
  /** The other party's source, short ("Zoom", "Default output"). */
  sourceShort: string;
  /** "Capturing …" for the ready check. */
  capturing: string;
  /** The chosen app is silent while another plays: the line that says so, else null. */
  silentApp: string | null;
}

/** The text inside a trailing parenthesis when it has at least 3 characters, else the name. */
export function shortName(name: string): string {
  const inner = /\(([^()]*)\)\s*$/.exec(name)?.[1]?.trim();
  return inner && inner.length >= 3 ? inner : name;
}

function micName(mics: readonly AudioDevice[], chosenId: string): string | null {
  if (!mics.length) return null;
  const chosen = chosenId ? mics.find((m) => m.id === chosenId) : undefined;
  return (chosen ?? mics.find((m) => m.isDefault) ?? mics[0]!).name;
}

function outputFor(source: SourceValue, outputs: readonly AudioDevice[]): AudioDevice | undefined {
  const device = outputDevice(source);
  if (device === "communications") return outputs.find((o) => o.isCommunications);
  if (device && device !== "default") return outputs.find((o) => o.id === device);
  return undefined;
}

export function listenFacts(input: {
  sessionType: string;
  systemAudioSupported: boolean;
  toggleOn: boolean;
  mics: readonly AudioDevice[];
  micDeviceId: string;
  source: SourceValue;
  chosenApp: ChosenApp | null;
  apps: readonly AudioApp[];
  outputs: readonly AudioDevice[];
}): ListenFacts {
  const hearsOther = input.systemAudioSupported && usesOtherParty(input.sessionType);
  const pid = appPid(input.source);
  const listed = pid === null ? undefined : input.apps.find((a) => a.pid === pid);
  const appName = listed?.name ?? input.chosenApp?.name;
  let sourceShort = "Default output";
  let capturing = "Capturing the default output";
  let silentApp: string | null = null;
  if (pid !== null && appName) {
    sourceShort = appName;
    const exe = listed?.exe ?? input.chosenApp?.exe ?? "";
    capturing = isBrowser(exe)
      ? `Capturing ${appName} (all its tabs)`
      : `Capturing ${appName} only`;
    const other = listed ? idleAlternative(listed, input.apps) : null;
    if (other) {
      silentApp = `${appName} isn't playing any sound right now, but ${other.name} is. Pick the app your interview is in.`;
    }
  } else {
    const device = outputFor(input.source, input.outputs);
    if (device) {
      sourceShort = shortName(device.name);
      capturing = `Capturing ${device.name}`;
    } else {
      const fallback = input.outputs.find((o) => o.isDefault);
      if (fallback) capturing = `Capturing ${fallback.name}`;
    }
  }
  return {
    micName: micName(input.mics, input.micDeviceId),
    hearsOther,
    otherOn: hearsOther && input.toggleOn,
    sourceShort,
    capturing,
    silentApp: hearsOther && input.toggleOn ? silentApp : null,
  };
}
