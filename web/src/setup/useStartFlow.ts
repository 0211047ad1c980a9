// Start: one attempt at a time, through the update gate and the start-time check of the chosen
// app, then the live screen. A session made after the user left is ended, not opened.
import { useRef, useState } from "react";
import { api } from "../api";
import { invoke, settings } from "../bridge";
import type { SourceValue } from "../capture/sources";
import type { AudioApp, AudioDevice } from "../capture/types";
import { useShell } from "../shell";
import { confirmAction } from "../ui/confirm";
import { errorText } from "../ui/errorText";
import { useMounted } from "../ui/useMounted";
import { startAnywayBody, type CheckItem } from "./readyCheck";
import { sessionRequest, type RequestInput } from "./sessionRequest";
import { startSession, type StartOutcome } from "./startSession";
import { passUpdateGate } from "./updateGate";
import type { AudioChoice, ChosenApp } from "./useAudioChoice";

export const START_FAILED = "Couldn’t start the session.";

/** The chosen app plays nothing while another does: which one to listen to. */
export interface IdleWarning {
  chosen: AudioApp;
  other: AudioApp;
  message: string;
}

/** Starting with another app than the chosen one (`confirm`: the chosen one, though idle). */
export interface StartOverride {
  source: SourceValue;
  app: AudioApp;
  confirm?: boolean;
}

export interface StartFlow {
  starting: boolean;
  error: string | null;
  idle: IdleWarning | null;
  clearIdle: () => void;
  start: (override?: StartOverride, ignoreBlockers?: boolean) => Promise<void>;
  /** Asks first, then starts past the failed checks. */
  startAnyway: () => Promise<void>;
}

export function useStartFlow(options: {
  request: RequestInput;
  hearOtherParty: boolean;
  choice: AudioChoice;
  chosenApp: ChosenApp | null;
  outputs: readonly AudioDevice[];
  /** Nothing starts while one of these holds. */
  noOffer: boolean;
  installing: boolean;
  blockers: readonly CheckItem[];
}): StartFlow {
  const { request, choice, blockers } = options;
  const { shell } = useShell();
  const [starting, setStarting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [idle, setIdle] = useState<IdleWarning | null>(null);
  const inFlight = useRef(false);
  const mounted = useMounted();

  const start = async (override?: StartOverride, ignoreBlockers = false) => {
    if (inFlight.current || options.noOffer || options.installing) return;
    if (blockers.length && !ignoreBlockers) return;
    inFlight.current = true;
    setStarting(true);
    setError(null);
    setIdle(null);
    choice.setWarning(null);
    const confirmed = new Set(choice.confirmedPids);
    if (override?.confirm) confirmed.add(override.app.pid);
    const body = sessionRequest(request);
    let outcome: StartOutcome | null = null;
    try {
      outcome = await startSession(
        {
          hearOtherParty: options.hearOtherParty,
          micDeviceId: choice.micDeviceId,
          source: override?.source ?? choice.source,
          chosenApp: override
            ? { pid: override.app.pid, exe: override.app.exe, name: override.app.name }
            : options.chosenApp,
          confirmedPids: confirmed,
          outputs: options.outputs,
        },
        {
          passUpdateGate,
          listApps: () => invoke<AudioApp[]>("list_audio_apps"),
          createSession: () => api.createSession(body),
          store: settings,
        },
      );
    } catch (failure) {
      setError(errorText(failure, START_FAILED));
    } finally {
      inFlight.current = false;
      setStarting(false);
    }
    if (!outcome) return;
    if (!mounted.current) {
      // The user left while the session was being made: it is not what they are looking at
      // now, so it is ended rather than opened over another screen.
      if (outcome.kind === "started") void api.endSession(outcome.session.id).catch(() => null);
      return;
    }
    if (outcome.kind === "started") {
      shell.navigate({ name: "live", session: outcome.session, launch: outcome.launch });
    } else if (outcome.kind === "gone") {
      choice.fallBack(outcome.fallback);
      choice.setWarning(outcome.message);
    } else if (outcome.kind === "idle") {
      setIdle(outcome);
    }
  };

  return {
    starting,
    error,
    idle,
    clearIdle: () => setIdle(null),
    start,
    startAnyway: async () => {
      const confirmed = await confirmAction({
        title: "Start with problems?",
        body: startAnywayBody(blockers),
        confirmLabel: "Start anyway",
        danger: true,
      });
      if (confirmed) void start(undefined, true);
    },
  };
}
