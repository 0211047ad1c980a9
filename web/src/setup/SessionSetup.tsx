// New session: four steps (what kind, who to hear, which documents, how to answer), saved
// setups, the ready check, then Start.
import { useEffect, useMemo, useRef, useState } from "react";
import {
  api,
  isCancelled,
  listItems,
  type InterviewContext,
  type TrackedApplication,
  type Workspace,
} from "../api";
import { errorText } from "../ui/errorText";
import { invoke, settings } from "../bridge";
import { launchFromChoices } from "../capture/launch";
import type { SourceValue } from "../capture/sources";
import type { AudioApp } from "../capture/types";
import { useShell } from "../shell";
import { confirmAction } from "../ui/confirm";
import { AnswersStep } from "./AnswersStep";
import { AudioStep, hearsOtherParty } from "./AudioStep";
import { AudioTestPanel } from "./AudioTestPanel";
import { DocumentsStep } from "./DocumentsStep";
import { existingPicked, interviewSelection } from "./documentSelection";
import { offeredLanguages } from "./languages";
import { listenFacts } from "./listenFacts";
import { MOCK_DEFAULT_CHOICES, offerMissing, type MockChoices } from "./mockOptions";
import { hostCapturesSystemAudio } from "./platform";
import { blockers as blockingItems, localChecks, startAnywayBody, startLabel } from "./readyCheck";
import { ReadyCheck } from "./ReadyCheck";
import { differsFrom, WORKSPACE_KEY, type SetupChoices } from "./savedSetups";
import { SavedSetups } from "./SavedSetups";
import { sessionRequest } from "./sessionRequest";
import { SessionStep } from "./SessionStep";
import { isSessionType, type SessionType } from "./sessionTypes";
import { SetupNav } from "./SetupNav";
import { startSession, type StartOutcome } from "./startSession";
import { stepSummaries } from "./stepSummaries";
import { tzOffset, upcomingInterviews } from "./upcomingInterviews";
import { passUpdateGate, useUpdateInstalling } from "./updateGate";
import { useAnswerPrefs } from "./useAnswerPrefs";
import { useAudioCatalog } from "./useAudioCatalog";
import { appBehind, useAudioChoice } from "./useAudioChoice";
import { useDocuments } from "./useDocuments";
import { useReadyCheck } from "./useReadyCheck";
import { FormMessage } from "../ui/FormMessage";

export const START_FAILED = "Couldn’t start the session.";
export const INTERVIEW_FAILED = "Couldn't load that interview.";

interface IdleWarning {
  chosen: AudioApp;
  other: AudioApp;
  message: string;
}

export function SessionSetup({ initialType, jobId }: { initialType?: string; jobId?: string }) {
  const { shell, user } = useShell();
  const typeGiven = isSessionType(initialType);
  const [type, setType] = useState<SessionType>(typeGiven ? initialType : "interview");
  const [role, setRole] = useState("");
  const [mock, setMockState] = useState<MockChoices>(MOCK_DEFAULT_CHOICES);
  const [instructions, setInstructions] = useState("");
  const [company, setCompany] = useState<string | null>(null);
  const offered = useMemo(() => offeredLanguages(user?.live_languages), [user]);
  const prefs = useAnswerPrefs(settings, offered);
  const documents = useDocuments();
  const docs = documents.docs;

  // Audio (the step of its own).
  const [systemAudioSupported] = useState(() => hostCapturesSystemAudio());
  const [toggleOn, setToggleOn] = useState(true);
  const hearOther = hearsOtherParty(type, systemAudioSupported, toggleOn);
  const choice = useAudioChoice();
  const catalog = useAudioCatalog({ pollLevels: hearOther, onAppList: choice.onAppList });
  const chosenApp = appBehind(choice.source, choice.chosenApp, catalog.apps);

  // Upcoming interviews from the job tracker.
  const [upcoming, setUpcoming] = useState<TrackedApplication[]>([]);
  const [interview, setInterview] = useState<InterviewContext | null>(null);
  const [loadingId, setLoadingId] = useState<string | null>(jobId ?? null);
  const [interviewError, setInterviewError] = useState<string | null>(null);

  // Saved setups.
  const [workspaces, setWorkspaces] = useState<Workspace[] | null>(null);
  const [workspaceId, setWorkspaceId] = useState<string | null>(null);
  const [setupMessage, setSetupMessage] = useState<{ text: string; error: boolean } | null>(null);
  const pendingWorkspace = useRef(jobId ? null : settings.getItem(WORKSPACE_KEY));

  // Start.
  const remote = useReadyCheck();
  const installing = useUpdateInstalling();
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

  const fetchInterview = (applicationId: string) => {
    documents.markChosen();
    return api
      .interviewSessionContext(applicationId, tzOffset())
      .then(async (context) => {
        // The context may have made the job post into a document: read the list again.
        const list = (await documents.reload()) ?? docs ?? [];
        if (!mounted.current) return;
        setInterview(context);
        if (context.role) setRole(context.role);
        setCompany(context.company ?? null);
        documents.setPicked(
          interviewSelection(context.document_ids ?? [], context.includes_resume ?? false, list),
        );
      })
      .catch((failure: unknown) => setInterviewError(errorText(failure, INTERVIEW_FAILED)))
      .finally(() => setLoadingId(null));
  };
  const loadInterview = (applicationId: string) => {
    setLoadingId(applicationId);
    setInterviewError(null);
    void fetchInterview(applicationId);
  };

  useEffect(() => {
    const controller = new AbortController();
    api.jobTracker({ signal: controller.signal }).then(
      (answer) => setUpcoming(upcomingInterviews(listItems(answer), new Date())),
      // Without the tracker the screen simply shows no upcoming interviews.
      () => undefined,
    );
    api.listWorkspaces({ signal: controller.signal }).then(
      (answer) => setWorkspaces(listItems(answer)),
      (failure: unknown) => {
        if (isCancelled(failure)) return;
        setWorkspaces([]);
        setSetupMessage({
          text: errorText(failure, "Couldn't load saved setups."),
          error: true,
        });
      },
    );
    // A job given when the screen opens is loaded at once ("Loading…" from the first render).
    if (jobId) void fetchInterview(jobId);
    return () => controller.abort();
    // Read once when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const applyWorkspace = (w: Workspace, keepType: boolean) => {
    settings.setItem(WORKSPACE_KEY, w.id);
    setWorkspaceId(w.id);
    setSetupMessage(null);
    const nextType = !keepType && isSessionType(w.session_type) ? w.session_type : type;
    setType(nextType);
    setRole(w.role ?? "");
    setInstructions(w.notes ?? "");
    setCompany(w.company ?? null);
    if (nextType !== "mock") prefs.applyLanguages(w.language ?? "en", w.answer_language ?? "");
    prefs.setShape({
      ...(w.length ? { length: w.length as typeof prefs.shape.length } : {}),
      ...(w.style ? { style: w.style as typeof prefs.shape.style } : {}),
      autoAnswer: w.auto_answer ?? true,
    });
    documents.setPicked(existingPicked(w.document_ids ?? [], docs ?? []));
  };

  // A remembered setup is applied once both the documents and the setups are known.
  useEffect(() => {
    const remembered = pendingWorkspace.current;
    if (!remembered || docs === null || workspaces === null) return;
    pendingWorkspace.current = null;
    const w = workspaces.find((x) => x.id === remembered);
    if (w) applyWorkspace(w, typeGiven);
    else settings.removeItem(WORKSPACE_KEY);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [docs, workspaces]);

  const selectWorkspace = (id: string | null) => {
    const w = id ? workspaces?.find((x) => x.id === id) : undefined;
    if (w) {
      applyWorkspace(w, false);
    } else {
      settings.removeItem(WORKSPACE_KEY);
      setWorkspaceId(null);
      setSetupMessage(null);
    }
  };

  const picked = existingPicked(documents.picked, docs ?? []);
  const pickedDocs = (docs ?? []).filter((d) => picked.includes(d.id));
  const resumePicked = pickedDocs.some((d) => d.kind === "resume");
  const jobPostPicked = pickedDocs.some((d) => d.kind === "job_description");
  const choices: SetupChoices = {
    company: interview?.company ?? company,
    role: role.trim() || null,
    session_type: type,
    language: prefs.language,
    answer_language: prefs.answerLanguage || null,
    length: prefs.shape.length,
    style: prefs.shape.style,
    auto_answer: prefs.shape.autoAnswer,
    notes: instructions.trim() || null,
    document_ids: picked,
  };
  const selected = workspaces?.find((w) => w.id === workspaceId) ?? null;

  const createWorkspace = async (name: string) => {
    setSetupMessage(null);
    try {
      const made = await api.createWorkspace({ name, ...choices });
      setWorkspaces((list) => [...(list ?? []), made]);
      settings.setItem(WORKSPACE_KEY, made.id);
      setWorkspaceId(made.id);
      setSetupMessage({ text: "Saved.", error: false });
    } catch (failure) {
      setSetupMessage({ text: errorText(failure, "Couldn't save the setup."), error: true });
    }
  };
  const updateWorkspace = async () => {
    if (!selected) return;
    setSetupMessage(null);
    try {
      const saved = await api.updateWorkspace(selected.id, { name: selected.name, ...choices });
      setWorkspaces((list) => (list ?? []).map((w) => (w.id === saved.id ? saved : w)));
      setSetupMessage({ text: "Setup updated.", error: false });
    } catch (failure) {
      setSetupMessage({ text: errorText(failure, "Couldn't update the setup."), error: true });
    }
  };
  const deleteWorkspace = async () => {
    if (!selected) return;
    setSetupMessage(null);
    try {
      await api.deleteWorkspace(selected.id);
      setWorkspaces((list) => (list ?? []).filter((w) => w.id !== selected.id));
      settings.removeItem(WORKSPACE_KEY);
      setWorkspaceId(null);
      setSetupMessage({ text: "Setup deleted. Past sessions are kept.", error: false });
    } catch (failure) {
      setSetupMessage({ text: errorText(failure, "Couldn't delete the setup."), error: true });
    }
  };

  const listen = listenFacts({
    sessionType: type,
    systemAudioSupported,
    toggleOn,
    mics: catalog.mics,
    micDeviceId: choice.micDeviceId,
    source: choice.source,
    chosenApp,
    apps: catalog.apps,
    outputs: catalog.outputs,
  });
  const noOffer = offerMissing(type, mock);
  const steps = stepSummaries({
    type,
    role,
    offerMissing: noOffer,
    interviewLoaded: interview !== null,
    listen,
    pickedCount: picked.length,
    resumePicked,
    offeredCount: offered.length,
    language: prefs.language,
    answerLanguage: prefs.answerLanguage,
    length: prefs.shape.length,
    autoAnswer: prefs.shape.autoAnswer,
  });
  const checks = [...localChecks({ listen, resumePicked, jobPostPicked }), ...remote.items];
  const blockers = blockingItems(checks);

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

  const start = async (
    override?: { source: SourceValue; app: AudioApp; confirm?: boolean },
    ignoreBlockers = false,
  ) => {
    if (inFlight.current || noOffer || installing) return;
    if (blockers.length && !ignoreBlockers) return;
    inFlight.current = true;
    setStarting(true);
    setError(null);
    setIdle(null);
    choice.setWarning(null);
    const confirmed = new Set(choice.confirmedPids);
    if (override?.confirm) confirmed.add(override.app.pid);
    const body = sessionRequest({
      type,
      role,
      shape: prefs.shape,
      language: prefs.language,
      answerLanguage: prefs.answerLanguage,
      documentIds: picked,
      workspaceId,
      instructions,
      mock,
      interview,
    });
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

  const startAnyway = async () => {
    const confirmed = await confirmAction({
      title: "Start with problems?",
      body: startAnywayBody(blockers),
      confirmLabel: "Start anyway",
      danger: true,
    });
    if (confirmed) void start(undefined, true);
  };

  return (
    <div className="setup">
      <div className="setup-layout">
        <aside className="setup-aside">
          <div className="setup-title">
            <h1>New session</h1>
            <p className="muted small">Four steps. Mirel remembers your choices.</p>
          </div>
          <SetupNav steps={steps} />
          <SavedSetups
            workspaces={workspaces}
            selected={selected}
            changed={selected ? differsFrom(selected, choices) : false}
            onSelect={selectWorkspace}
            onCreate={createWorkspace}
            onUpdate={updateWorkspace}
            onDelete={deleteWorkspace}
            message={setupMessage}
          />
        </aside>
        <div className="setup-steps">
          <SessionStep
            type={type}
            setType={setType}
            role={role}
            setRole={setRole}
            mock={mock}
            setMock={(patch) => setMockState((now) => ({ ...now, ...patch }))}
            upcoming={upcoming}
            loadingId={loadingId}
            interviewError={interviewError}
            interview={interview}
            useInterview={(item) => loadInterview(item.id)}
            dropInterview={() => {
              setInterview(null);
              setCompany(null);
            }}
          />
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
          <DocumentsStep documents={documents} />
          <AnswersStep
            mock={type === "mock"}
            offered={offered}
            prefs={prefs}
            country={user?.country}
            instructions={instructions}
            setInstructions={setInstructions}
          />
        </div>
      </div>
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
                  void start({ source: `app:${idle.other.pid}`, app: idle.other }, true);
                }}
              >
                Listen to {idle.other.name}
              </button>
              <button
                type="button"
                className="button"
                onClick={() => {
                  choice.confirmPid(idle.chosen.pid);
                  void start(
                    { source: `app:${idle.chosen.pid}`, app: idle.chosen, confirm: true },
                    true,
                  );
                }}
              >
                Start with {idle.chosen.name}
              </button>
            </div>
          </div>
        )}
        <ReadyCheck items={checks} checking={remote.checking} onRecheck={remote.recheck} />
        <FormMessage error={error} />
        {noOffer && <p className="muted small">Add the offer you were given first</p>}
        <div className="start-row">
          <button
            type="button"
            className="button primary start-button"
            disabled={starting || installing || noOffer || blockers.length > 0}
            onClick={() => void start()}
          >
            {startLabel({ starting, installing, blockerCount: blockers.length })}
          </button>
          {blockers.length > 0 && !starting && !installing && !noOffer && (
            <button type="button" className="button link small" onClick={() => void startAnyway()}>
              Start without these checks
            </button>
          )}
        </div>
      </footer>
    </div>
  );
}
