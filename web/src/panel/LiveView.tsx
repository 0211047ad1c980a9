// The live panel: header, banners and notices, the paused strip, the question and its answer, the
// side panel (transcript, chat, reading) and the control bar, in a compact and an expanded size.
// The view re-renders on every live event, but each part is memoised on the few values it shows:
// a streamed answer chunk redraws the answer card and nothing else.
import { memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { AnswerCard, DeliveryTip, type RateAnswer } from "../answer";
import { copyText } from "../answer/clipboard";
import { api, type SessionRecord } from "../api";
import { settings } from "../bridge";
import { SHORTCUT_EVENT, usePanelMode, type ShortcutAction } from "../desktop/windowOptions";
import {
  answerAsPlainText,
  browseInfo,
  displayedAnswer,
  displayedQuestion,
  END_CONFIRMATION,
  endedNotice,
  isPinnedOrBrowsing,
  liveBanners,
  simulationOffered,
  type LiveSession,
  type LiveState,
  type TurnRecord,
} from "../live";
import { overallHealth, stripLines } from "../capture/captureHealth";
import type { LaunchConfig } from "../capture/types";
import type { CaptureBinding } from "../capture/useCaptureController";
import { useMeterChips } from "../capture/useMeterChips";
import { inOrder } from "../live/liveState";
import { ArchitectureCritique, useLiveScreenshot } from "../screenshot/liveScreenshot";
import { useShell } from "../shell";
import { confirmAction } from "../ui/confirm";
import { markMood } from "./AnimatedMark";
import { AnswerNav } from "./AnswerNav";
import { AnswerSettings } from "./AnswerSettings";
import { answerCardActions, sessionAnswerLanguage } from "./answerCardActions";
import { chatEntries as entriesOf } from "./ChatPanel";
import { ControlBar } from "./ControlBar";
import { bindingText, isMacPlatform, readHotkeys } from "./hotkeys";
import { useIsWide, useLiveSettingsOpen, useSidePanel } from "./layout";
import { LiveNotices } from "./LiveNotices";
import { MockView } from "./MockView";
import { PanelHeader } from "./PanelHeader";
import { QuestionCard, questionView } from "./QuestionCard";
import { SidePanel } from "./SidePanel";
import { SimulateRow } from "./SimulateRow";
import { useStableHandlers } from "./stable";
import { statusChip } from "./statusChip";
import { useEndOtherSession } from "./useEndOtherSession";
import { useHotkeys } from "./useHotkeys";

export interface LiveViewProps {
  session: SessionRecord;
  launch: LaunchConfig;
  live: LiveSession;
  ending: { ending: boolean; requestEnd: () => void };
  capture: CaptureBinding;
  goHome: () => void;
}

const MemoAnswerCard = memo(AnswerCard);
const MemoDeliveryTip = memo(DeliveryTip);

/** The latest turn not by the candidate, walking back from the end. */
function latestOtherTurn(state: Pick<LiveState, "turnOrder" | "turns">): TurnRecord | null {
  for (let i = state.turnOrder.length - 1; i >= 0; i--) {
    const turn = state.turns.get(state.turnOrder[i]!);
    if (turn && turn.speaker !== "candidate") return turn;
  }
  return null;
}

export function LiveView({
  session,
  launch,
  live,
  ending: endingFlow,
  capture,
  goHome,
}: LiveViewProps) {
  const { shell, user, signInExpired } = useShell();
  const { state, actions } = live;
  const { ending, requestEnd } = endingFlow;
  const ended = state.state === "ended";
  const paused = state.state === "paused";
  const mock = session.type === "mock";

  const { mode, setMode } = usePanelMode();
  const compact = mode === "compact";
  const wide = useIsWide();
  const side = useSidePanel(settings, wide, mode);
  const [settingsOpen, setSettingsOpen] = useLiveSettingsOpen(settings);
  const [companionOpen, setCompanionOpen] = useState(false);
  const chatInput = useRef<HTMLTextAreaElement>(null);
  const focusChatPending = useRef(false);
  const [hotkeys] = useState(() => readHotkeys(settings));
  const keys = useMemo(() => {
    const mac = isMacPlatform();
    return {
      answer: bindingText(hotkeys.answer, mac),
      screenshot: bindingText(hotkeys.screenshot, mac),
      focusChat: bindingText(hotkeys.focusChat, mac),
      clear: bindingText(hotkeys.clear, mac),
      prevAnswer: bindingText(hotkeys.prevAnswer, mac),
      nextAnswer: bindingText(hotkeys.nextAnswer, mac),
    };
  }, [hotkeys]);

  const screenshot = useLiveScreenshot({
    sessionId: session.id,
    canSend: !signInExpired && !ended && state.connection === "open",
  });
  const endOther = useEndOtherSession(
    useCallback((id: string) => api.endSession(id), []),
    actions.reconnect,
  );
  const chips = useMeterChips(capture.controller, capture.snapshot, paused);

  // Derived read-outs, each kept stable while what it shows is unchanged.
  const chip = statusChip(state);
  const health = overallHealth(state.connection, capture.snapshot.health);
  const phase = useMemo(
    () => ({ connection: state.connection, ended, paused }),
    [state.connection, ended, paused],
  );
  const strip = stripLines(
    capture.snapshot.messages,
    { mic: chips.mic.advice, system: launch.systemAudio ? chips.system.advice : null },
    ended,
  );
  const banners = liveBanners(state, { signInExpired });
  const notice = endedNotice(state, { ending, mock });
  const answer = displayedAnswer(state);
  const question = displayedQuestion(state);
  const shownQuestion = questionView(question, compact);
  const latestOther = useMemo(
    () => latestOtherTurn({ turnOrder: state.turnOrder, turns: state.turns }),
    [state.turnOrder, state.turns],
  );
  const partial =
    latestOther && !latestOther.final && latestOther.turn_id !== question?.turn_id
      ? latestOther
      : null;
  const turns = useMemo(
    () => inOrder(state.turnOrder, state.turns),
    [state.turnOrder, state.turns],
  );
  const browse = useMemo(
    () => browseInfo(state),
    // browseInfo reads only these fields of the state.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [
      state.answerOrder,
      state.answers,
      state.currentAnswerId,
      state.viewedAnswerId,
      state.pinnedAnswerId,
      state.browseFromAnswerId,
    ],
  );
  const cardActions = answerCardActions(state, answer, actions);
  const shorter = cardActions.resize?.shorter ?? null;
  const longer = cardActions.resize?.longer ?? null;
  const hasResize = cardActions.resize !== null;
  const resize = useMemo(
    () => (hasResize ? { shorter, longer } : null),
    [hasResize, shorter, longer],
  );
  const chatEntries = entriesOf(state);
  const chatShown = side.shown && side.tab === "chat";

  const loadWalkthrough = useCallback(
    (answerId: string) => api.spokenWalkthrough(session.id, answerId),
    [session.id],
  );
  const rateAnswer = useCallback<RateAnswer>(
    (answerId, rating, reason) => api.rateAnswer(session.id, answerId, rating, reason),
    [session.id],
  );

  // The chat input exists only once the side panel shows the chat tab: focus it after that render.
  useEffect(() => {
    if (focusChatPending.current && chatInput.current) {
      focusChatPending.current = false;
      chatInput.current.focus();
    }
  });

  const handlers = useStableHandlers({
    end: async () => {
      const confirmed = await confirmAction({
        title: END_CONFIRMATION.title,
        body: END_CONFIRMATION.body,
        confirmLabel: END_CONFIRMATION.confirm,
        danger: END_CONFIRMATION.danger,
      });
      if (confirmed) requestEnd();
    },
    answer: () => (mock ? actions.mockNext() : actions.answer()),
    screenshot: () => {
      if (!ended && screenshot.disabledReason === null) screenshot.start();
    },
    openChat: () => {
      if (compact) setMode("expanded");
      side.setOpen(true);
      side.setTab("chat");
      focusChatPending.current = true;
    },
    toggleChat: () => {
      if (!chatShown) handlers.openChat();
      else if (wide) side.setTab("transcript");
      else side.setOpen(false);
    },
    toggleSide: () => side.setOpen(!side.shown),
    hideSide: () => side.setOpen(false),
    toggleMode: () => setMode(compact ? "expanded" : "compact"),
    copyAnswer: () => {
      if (answer?.has_content && answer.status !== "failed") {
        void copyText(answerAsPlainText(answer.answer)).catch(() => undefined);
      }
    },
    viewReview: () => shell.navigate({ name: "history", sessionId: session.id }),
    home: () => goHome(),
    companionOpen: (open: boolean) => setCompanionOpen(open),
    // The popover opens once the expanded header (its anchor) has laid out.
    followOnPhone: () => {
      setMode("expanded");
      window.setTimeout(() => setCompanionOpen(true), 400);
    },
  });

  useHotkeys(
    hotkeys,
    {
      answer: handlers.answer,
      screenshot: handlers.screenshot,
      toggleListening: actions.togglePause,
      focusChat: handlers.openChat,
      clear: actions.clear,
      prevAnswer: () => actions.step(-1),
      nextAnswer: () => actions.step(1),
    },
    !ended,
  );

  // Global shortcuts the desktop integration forwards to the live view (the screenshot hook
  // answers its own).
  useEffect(() => {
    if (ended) return;
    const run: Partial<Record<ShortcutAction, () => void>> = {
      answer: handlers.answer,
      prevAnswer: () => actions.step(-1),
      nextAnswer: () => actions.step(1),
      togglePause: actions.togglePause,
      copyAnswer: handlers.copyAnswer,
    };
    const onShortcut = (event: Event) => {
      const action = (event as CustomEvent<unknown>).detail;
      if (typeof action === "string") run[action as ShortcutAction]?.();
    };
    window.addEventListener(SHORTCUT_EVENT, onShortcut);
    return () => window.removeEventListener(SHORTCUT_EVENT, onShortcut);
  }, [ended, handlers, actions]);

  const critique = useMemo(
    () => (mock ? null : <ArchitectureCritique sessionId={session.id} />),
    [mock, session.id],
  );
  const showNav = browse.liveIndex > 0 && state.pinnedAnswerId === null;

  return (
    <main
      className={`screen live-view live-view--${mode} ${wide ? "live-view--wide" : "live-view--narrow"}`}
    >
      <PanelHeader
        mode={mode}
        wide={wide}
        title={session.title || "Mirel"}
        mood={markMood(state.state)}
        amplitude={capture.controller}
        chipText={chip.text}
        chipTone={chip.tone}
        chipPulsing={chip.pulsing === true}
        health={health}
        healthMuted={paused || ended}
        startedAt={state.startedAt}
        timerRunning={!ended && !paused}
        meters={chips}
        sessionId={session.id}
        companionDisabled={ended}
        companionOpen={companionOpen}
        onCompanionOpen={handlers.companionOpen}
        onFollowOnPhone={handlers.followOnPhone}
        sideShown={side.shown}
        onToggleSide={handlers.toggleSide}
        onToggleMode={handlers.toggleMode}
        showEnd={compact || mock}
        endDisabled={ended || ending}
        onEnd={handlers.end}
      />

      <LiveNotices
        banners={banners}
        notice={notice}
        email={user?.email}
        endOther={endOther}
        phase={phase}
        health={capture.snapshot.health}
        restarting={capture.snapshot.restarting}
        signInExpired={signInExpired}
        strip={strip}
        retryDisabled={ending || ended}
        screenshotNotice={screenshot.notice}
        critique={critique}
        onRestart={capture.restart}
        onReconnect={actions.reconnect}
        onReconnectIfClosed={actions.reconnectIfClosed}
        onDismissError={actions.dismissError}
        onViewReview={handlers.viewReview}
        onHome={handlers.home}
      />

      {paused && (
        <div className="paused-line" role="status">
          <span>Paused — Mirel isn’t listening or answering.</span>
          <button type="button" className="button small" onClick={actions.resume}>
            Resume
          </button>
        </div>
      )}

      <div className="live-body">
        <div className="live-main">
          {mock ? (
            <MockView
              line={state.mockLine}
              thinking={state.mockThinking}
              completed={state.mockCompleted}
              progress={state.mock}
              ended={ended}
              onNext={actions.mockNext}
            />
          ) : (
            <>
              <QuestionCard
                chat={shownQuestion?.chat ?? false}
                badge={shownQuestion?.badge ?? null}
                text={shownQuestion?.text ?? null}
                story={shownQuestion?.story ?? null}
                partial={partial}
              />
              <hr className="live-divider" />
              {showNav && (
                <AnswerNav
                  label={browse.label}
                  canPrev={browse.canPrev}
                  canNext={browse.canNext}
                  browsing={browse.browsing}
                  newAnswer={browse.newAnswer}
                  prevKey={keys.prevAnswer}
                  nextKey={keys.nextAnswer}
                  onStep={actions.step}
                  onBackToLive={actions.backToLive}
                />
              )}
              <MemoAnswerCard
                answer={answer}
                autoAnswer={state.settings.auto_answer}
                pinned={isPinnedOrBrowsing(state) && state.pinnedAnswerId !== null}
                onPin={actions.pin}
                onStop={answer?.status === "streaming" ? actions.stop : null}
                onRetry={cardActions.onRetry}
                resize={resize}
                onSimpler={cardActions.onSimpler}
                onCodingLanguage={cardActions.onCodingLanguage}
                loadWalkthrough={loadWalkthrough}
                rateAnswer={rateAnswer}
                language={sessionAnswerLanguage(session)}
                turns={turns}
              />
              <MemoDeliveryTip turns={turns} active={!ended && !paused} />
            </>
          )}
        </div>
        {side.shown && (
          <SidePanel
            tab={side.tab}
            wide={wide}
            onTab={side.setTab}
            onHide={handlers.hideSide}
            turnOrder={state.turnOrder}
            turns={state.turns}
            onSwap={actions.correctSpeaker}
            chatEntries={chatEntries}
            ended={ended}
            onSend={actions.chat}
            chatInput={chatInput}
            readingAnswer={side.tab === "reading" ? answer : null}
          />
        )}
      </div>

      {simulationOffered(state) && !ended && <SimulateRow onSimulate={actions.simulate} />}

      {!compact && settingsOpen && !mock && (
        <AnswerSettings settings={state.settings} disabled={ended} actions={actions} />
      )}
      {!mock && (
        <ControlBar
          mode={mode}
          ended={ended}
          ending={ending}
          paused={paused}
          autoAnswer={state.settings.auto_answer}
          settingsOpen={settingsOpen}
          chatShown={chatShown}
          keys={keys}
          screenshotDisabledReason={screenshot.disabledReason}
          onAnswer={handlers.answer}
          onScreenshot={handlers.screenshot}
          onChat={handlers.toggleChat}
          onClear={actions.clear}
          onTogglePause={actions.togglePause}
          onAutoAnswer={actions.setAutoAnswer}
          onSettings={setSettingsOpen}
          onEnd={handlers.end}
        />
      )}
    </main>
  );
}
