// The user's audio choices on the setup screen: the microphone (stored at once), whether the
// other party is heard, and its source, which follows each new app list until the user picks.
import { useCallback, useState } from "react";
import { KEYS, settings, type SettingsStore } from "../bridge";
import { storedOutputSource } from "../capture/launch";
import { appPid, sourceAfterAppList, type SourceValue } from "../capture/sources";
import type { AudioApp } from "../capture/types";

export interface ChosenApp {
  pid: number;
  exe: string;
  name: string;
}

export interface AudioChoice {
  micDeviceId: string;
  setMicDeviceId: (id: string) => void;
  hearOtherParty: boolean;
  setHearOtherParty: (on: boolean) => void;
  source: SourceValue;
  /** The app behind an `app:` source, as the user chose it. */
  chosenApp: ChosenApp | null;
  choose: (source: SourceValue, app?: AudioApp) => void;
  /** Sets the source without counting as the user's choice (start-time fall-back). */
  fallBack: (source: SourceValue) => void;
  /** Call with every app list that arrives. */
  onAppList: (apps: readonly AudioApp[]) => void;
  warning: string | null;
  setWarning: (text: string | null) => void;
  confirmedPids: ReadonlySet<number>;
  confirmPid: (pid: number) => void;
}

interface SourceState {
  source: SourceValue;
  userChose: boolean;
  chosenApp: ChosenApp | null;
}

/** A new app list: follow the first meeting app, or the chosen app by pid and executable. */
export function followAppList(
  state: SourceState,
  apps: readonly AudioApp[],
  storedOutput: SourceValue,
): SourceState {
  const { source: current, userChose, chosenApp } = state;
  const source = sourceAfterAppList({ current, userChose, chosenApp, apps, storedOutput });
  const pid = appPid(source);
  const app = pid === null ? undefined : apps.find((a) => a.pid === pid);
  let chosen = chosenApp;
  if (chosenApp && app) chosen = { pid: app.pid, exe: app.exe, name: app.name };
  else if (pid === null) chosen = null;
  return { source, userChose, chosenApp: chosen };
}

export function useAudioChoice(store: SettingsStore = settings): AudioChoice {
  const [micDeviceId, setMic] = useState(() => store.getItem(KEYS.micDeviceId) ?? "");
  const [hearOtherParty, setHearOtherParty] = useState(true);
  const [state, setState] = useState<SourceState>(() => ({
    source: storedOutputSource(store),
    userChose: false,
    chosenApp: null,
  }));
  const [warning, setWarning] = useState<string | null>(null);
  const [confirmedPids, setConfirmed] = useState<ReadonlySet<number>>(new Set());

  const onAppList = useCallback(
    (apps: readonly AudioApp[]) =>
      setState((now) => followAppList(now, apps, storedOutputSource(store))),
    [store],
  );

  const setMicDeviceId = useCallback(
    (id: string) => {
      setMic(id);
      store.setItem(KEYS.micDeviceId, id);
    },
    [store],
  );

  const choose = useCallback(
    (next: SourceValue, app?: AudioApp) => {
      setState({
        source: next,
        userChose: true,
        chosenApp: app ? { pid: app.pid, exe: app.exe, name: app.name } : null,
      });
      setWarning(null);
      if (next.startsWith("out:")) store.setItem(KEYS.outputSource, next);
    },
    [store],
  );

  const fallBack = useCallback((next: SourceValue) => {
    setState((now) => ({ ...now, source: next, chosenApp: null }));
  }, []);

  const confirmPid = useCallback((pid: number) => {
    setConfirmed((known) => new Set(known).add(pid));
  }, []);

  return {
    micDeviceId,
    setMicDeviceId,
    hearOtherParty,
    setHearOtherParty,
    source: state.source,
    chosenApp: state.chosenApp,
    choose,
    fallBack,
    onAppList,
    warning,
    setWarning,
    confirmedPids,
    confirmPid,
  };
}

/** The app behind an `app:` source: the user's pick, else the listed app with that pid. */
export function appBehind(
  source: SourceValue,
  chosen: ChosenApp | null,
  apps: readonly AudioApp[],
): ChosenApp | null {
  const pid = appPid(source);
  if (pid === null) return null;
  if (chosen) return chosen;
  const app = apps.find((a) => a.pid === pid);
  return app ? { pid: app.pid, exe: app.exe, name: app.name } : null;
}
