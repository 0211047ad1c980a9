// Start: the update gate, the start-time check of a chosen app, then the session itself.
import type { SettingsStore } from "../bridge";
import {
  startTimeCheck,
  launchFromChoices,
  storeLastLaunch,
  storedOutputSource,
} from "../capture/launch";
import { appPid, type SourceValue } from "../capture/sources";
import type { AudioApp, AudioDevice, LaunchConfig } from "../capture/types";
import type { SessionRecord } from "../api";
import type { ChosenApp } from "./useAudioChoice";

export interface StartInput {
  hearOtherParty: boolean;
  micDeviceId: string;
  source: SourceValue;
  chosenApp: ChosenApp | null;
  confirmedPids: ReadonlySet<number>;
  outputs: readonly AudioDevice[];
}

export type StartOutcome =
  | { kind: "started"; session: SessionRecord; launch: LaunchConfig }
  | { kind: "held" }
  | { kind: "gone"; fallback: SourceValue; message: string }
  | { kind: "idle"; chosen: AudioApp; other: AudioApp; message: string };

export interface StartDeps {
  passUpdateGate: () => Promise<boolean>;
  listApps: () => Promise<AudioApp[]>;
  createSession: (launch: LaunchConfig) => Promise<SessionRecord>;
  store: SettingsStore;
}

export async function startSession(input: StartInput, deps: StartDeps): Promise<StartOutcome> {
  if (!(await deps.passUpdateGate())) return { kind: "held" };
  let foundApp: AudioApp | null = null;
  if (input.hearOtherParty && appPid(input.source) !== null && input.chosenApp) {
    const apps = await deps.listApps().catch(() => []);
    const check = startTimeCheck({
      chosen: input.chosenApp,
      apps,
      storedOutput: storedOutputSource(deps.store),
      outputs: input.outputs,
      confirmedPids: input.confirmedPids,
    });
    if (check.kind !== "go") return check;
    foundApp = check.app;
  }
  const launch = launchFromChoices({
    hearOtherParty: input.hearOtherParty,
    micDeviceId: input.micDeviceId,
    source: input.source,
    chosenApp: input.chosenApp,
    foundApp,
  });
  const session = await deps.createSession(launch);
  storeLastLaunch(deps.store, session.id, launch);
  return { kind: "started", session, launch };
}
