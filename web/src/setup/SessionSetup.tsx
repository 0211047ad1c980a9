// New session: what kind of session, who Mirel should hear, then Start.
import { useEffect, useRef, useState } from "react";
import { api, errorMessage } from "../api";
import { invoke, settings } from "../bridge";
import type { SourceValue } from "../live/capture/sources";
import type { AudioApp } from "../live/capture/types";
import { useShell } from "../shell";
import { Field } from "../ui/Field";
import { readAnswerShape } from "./answerShape";
import { AudioStep, hearsOtherParty } from "./AudioStep";
import { AudioTestPanel } from "./AudioTestPanel";
import { launchFromChoices } from "../live/capture/launch";
import { hostCapturesSystemAudio } from "./platform";
import { sessionRequest } from "./sessionRequest";
import { isSessionType, ROLE_MAX, SESSION_TYPES, type SessionType } from "./sessionTypes";
import { startSession, type StartOutcome } from "./startSession";
import { passUpdateGate } from "./updateGate";
import { useAudioCatalog } from "./useAudioCatalog";
import { appBehind, useAudioChoice } from "./useAudioChoice";

export const START_FAILED = "Couldn’t start the session.";

interface IdleWarning {
  chosen: AudioApp;
  other: AudioApp;
  message: string;
}

export function SessionSetup({ initialType }: { initialType?: string }) {
  const { shell } = useShell();
  const [type, setType] = useState<SessionType>(
    isSessionType(initialType) ? initialType : "interview",
  );
  const [role, setRole] = useState("");
  const [systemAudioSupported] = useState(() => hostCapturesSystemAudio());
  const [toggleOn, setToggleOn] = useState(true);
  const hearOther = hearsOtherParty(type, systemAudioSupported, toggleOn);
  const choice = useAudioChoice();
  const catalog = useAudioCatalog({ pollLevels: hearOther, onAppList: choice.onAppList });
  const chosenApp = appBehind(choice.source, choice.chosenApp, catalog.apps);
  const [starting, setStarting] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [idle, setIdle] = useState<IdleWarning | null>(null);
  const inFlight = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const audioChoice = {
    ...choice,
    hearOtherParty: toggleOn,
    setHearOtherParty: (on: boolean) => {
      setToggleOn(on);
      choice.setWarning(null);
    },
    choose: (source: SourceValue, app?: AudioApp) => {
      choice.choose(source, app);
      setIdle(null);
    },
  };

  const start = async (override?: { source: SourceValue; app: AudioApp; confirm?: boolean }) => {
    if (inFlight.current) return;
    inFlight.current = true;
    setStarting(true);
    setError(null);
    setIdle(null);
    choice.setWarning(null);
    const confirmed = new Set(choice.confirmedPids);
    if (override?.confirm) confirmed.add(override.app.pid);
    let outcome: StartOutcome | null = null;
    try {
      outcome = await startSession(
        {
          hearOtherParty: hearOther,
          micDeviceId: choice.micDeviceId,
          source: override?.source ?? choice.source,
          chosenApp: override
            ? { pid: override.app.pid, exe: override.app.exe, name: override.app.name }
            : chosenApp,
          confirmedPids: confirmed,
          outputs: catalog.outputs,
        },
        {
          passUpdateGate,
          listApps: () => invoke<AudioApp[]>("list_audio_apps"),
          createSession: () =>
            api.createSession(sessionRequest({ type, role, shape: readAnswerShape(settings) })),
          store: settings,
        },
      );
    } catch (failure) {
      setError(errorMessage(failure, START_FAILED));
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

  return (
    <div className="setup">
      <h1>New session</h1>
      <section className="setup-step" aria-labelledby="step-kind">
        <h2 id="step-kind">What kind of session?</h2>
        <p className="muted small">Mirel tunes its answers to it.</p>
        <div className="type-tiles" role="radiogroup" aria-label="Session type">
          {SESSION_TYPES.map((option) => (
            <label
              key={option.value}
              className={option.value === type ? "type-tile checked" : "type-tile"}
            >
              <input
                type="radio"
                name="session-type"
                checked={option.value === type}
                onChange={() => setType(option.value)}
              />
              <span className="choice-title">{option.label}</span>
              <span className="choice-detail">{option.line}</span>
            </label>
          ))}
        </div>
        <Field
          label={type === "mock" ? "Role you're practising for" : "Role or goal"}
          hint={
            type === "mock"
              ? undefined
              : "Answers are pitched at it. From the tracker, the job's own title."
          }
          value={role}
          maxLength={ROLE_MAX}
          placeholder="Senior Security Engineer"
          onChange={(event) => setRole(event.target.value)}
        />
      </section>
      <AudioStep
        sessionType={type}
        systemAudioSupported={systemAudioSupported}
        catalog={catalog}
        choice={audioChoice}
      >
        <AudioTestPanel
          launch={launchFromChoices({
            hearOtherParty: hearOther,
            micDeviceId: choice.micDeviceId,
            source: choice.source,
            chosenApp,
            foundApp: null,
          })}
          mics={catalog.mics}
          outputs={catalog.outputs}
        />
      </AudioStep>
      <footer className="setup-footer">
        {choice.warning && (
          <p className="notice warning" role="alert">
            {choice.warning}
          </p>
        )}
        {idle && (
          <div className="notice warning" role="alert">
            <p>{idle.message}</p>
            <div className="row wrap">
              <button
                type="button"
                className="button"
                onClick={() => {
                  choice.choose(`app:${idle.other.pid}`, idle.other);
                  void start({ source: `app:${idle.other.pid}`, app: idle.other });
                }}
              >
                Listen to {idle.other.name}
              </button>
              <button
                type="button"
                className="button"
                onClick={() => {
                  choice.confirmPid(idle.chosen.pid);
                  void start({ source: `app:${idle.chosen.pid}`, app: idle.chosen, confirm: true });
                }}
              >
                Start with {idle.chosen.name}
              </button>
            </div>
          </div>
        )}
        {error && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <button
          type="button"
          className="button primary start-button"
          disabled={starting}
          onClick={() => void start()}
        >
          {starting ? "Starting…" : "Start Session"}
        </button>
      </footer>
    </div>
  );
}
