// New session: four steps (what kind, who to hear, which documents, how to answer), saved
// setups, the ready check, then Start.
import { useMemo, useState } from "react";
import type { Workspace } from "../api";
import { settings } from "../bridge";
import { launchFromChoices } from "../capture/launch";
import type { SourceValue } from "../capture/sources";
import type { AudioApp } from "../capture/types";
import { useShell } from "../shell";
import { AnswersStep } from "./AnswersStep";
import { AudioStep, hearsOtherParty } from "./AudioStep";
import { AudioTestPanel } from "./AudioTestPanel";
import { DocumentsStep } from "./DocumentsStep";
import { existingPicked } from "./documentSelection";
import { offeredLanguages } from "./languages";
import { listenFacts } from "./listenFacts";
import { MOCK_DEFAULT_CHOICES, offerMissing, type MockChoices } from "./mockOptions";
import { hostCapturesSystemAudio } from "./platform";
import { blockers as blockingItems, localChecks } from "./readyCheck";
import type { SetupChoices } from "./savedSetups";
import { SavedSetups } from "./SavedSetups";
import type { RequestInput } from "./sessionRequest";
import { SessionStep } from "./SessionStep";
import { isSessionType, type SessionType } from "./sessionTypes";
import { SetupNav } from "./SetupNav";
import { StartFooter } from "./StartFooter";
import { stepSummaries } from "./stepSummaries";
import { useUpdateInstalling } from "./updateGate";
import { useAnswerPrefs } from "./useAnswerPrefs";
import { useAudioCatalog } from "./useAudioCatalog";
import { appBehind, useAudioChoice } from "./useAudioChoice";
import { useDocuments } from "./useDocuments";
import { useInterviewContext } from "./useInterviewContext";
import { useReadyCheck } from "./useReadyCheck";
import { useSavedSetups } from "./useSavedSetups";
import { useStartFlow } from "./useStartFlow";

export function SessionSetup({ initialType, jobId }: { initialType?: string; jobId?: string }) {
  const { user } = useShell();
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

  const interview = useInterviewContext({
    jobId,
    documents,
    onLoaded: (context) => {
      if (context.role) setRole(context.role);
      setCompany(context.company ?? null);
    },
  });

  const picked = existingPicked(documents.picked, docs ?? []);
  const pickedDocs = (docs ?? []).filter((d) => picked.includes(d.id));
  const resumePicked = pickedDocs.some((d) => d.kind === "resume");
  const jobPostPicked = pickedDocs.some((d) => d.kind === "job_description");
  const choices: SetupChoices = {
    company: interview.interview?.company ?? company,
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

  const applySetup = (w: Workspace, keepType: boolean) => {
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
  const saved = useSavedSetups({
    jobGiven: Boolean(jobId),
    docs,
    choices,
    apply: applySetup,
    typeGiven,
  });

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
    interviewLoaded: interview.interview !== null,
    listen,
    pickedCount: picked.length,
    resumePicked,
    offeredCount: offered.length,
    language: prefs.language,
    answerLanguage: prefs.answerLanguage,
    length: prefs.shape.length,
    autoAnswer: prefs.shape.autoAnswer,
  });
  const remote = useReadyCheck();
  const installing = useUpdateInstalling();
  const checks = [...localChecks({ listen, resumePicked, jobPostPicked }), ...remote.items];
  const blockers = blockingItems(checks);

  const request: RequestInput = {
    type,
    role,
    shape: prefs.shape,
    language: prefs.language,
    answerLanguage: prefs.answerLanguage,
    documentIds: picked,
    workspaceId: saved.workspaceId,
    instructions,
    mock,
    interview: interview.interview,
  };
  const flow = useStartFlow({
    request,
    hearOtherParty: hearOther,
    choice,
    chosenApp,
    outputs: catalog.outputs,
    noOffer,
    installing,
    blockers,
  });

  const audioChoice = {
    ...choice,
    hearOtherParty: toggleOn,
    setHearOtherParty: (on: boolean) => {
      setToggleOn(on);
      choice.setWarning(null);
    },
    choose: (source: SourceValue, app?: AudioApp) => {
      choice.choose(source, app);
      flow.clearIdle();
    },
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
            workspaces={saved.workspaces}
            selected={saved.selected}
            changed={saved.changed}
            onSelect={saved.select}
            onCreate={saved.create}
            onUpdate={saved.update}
            onDelete={saved.remove}
            message={saved.message}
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
            upcoming={interview.upcoming}
            loadingId={interview.loadingId}
            interviewError={interview.error}
            interview={interview.interview}
            useInterview={(item) => interview.load(item.id)}
            dropInterview={() => {
              interview.drop();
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
      <StartFooter
        flow={flow}
        choice={choice}
        checks={checks}
        blockers={blockers}
        checking={remote.checking}
        onRecheck={remote.recheck}
        installing={installing}
        noOffer={noOffer}
      />
    </div>
  );
}
