// The live session: connection and capture read-outs, the question and its answer, the
// transcript and chat, and the controls to answer, pause and end.
import { useCallback } from "react";
import { AnswerCard, DeliveryTip } from "../answer";
import { api, type SessionRecord } from "../api";
import {
  displayedAnswer,
  displayedQuestion,
  END_CONFIRMATION,
  endedNotice,
  inOrder,
  isPinnedOrBrowsing,
  liveBanners,
  simulationOffered,
  type Banner,
  type LiveSession,
} from "../live";
import { overallHealth, PILL_TEXT, pillTitle, stripLines } from "../live/capture/captureHealth";
import type { LaunchConfig } from "../live/capture/types";
import type { CaptureBinding } from "../live/capture/useCaptureController";
import { useMeterChips } from "../live/capture/useMeterChips";
import { SignInAgainBanner } from "../screens/SignInAgainBanner";
import { ArchitectureCritique, useLiveScreenshot } from "../screenshot/liveScreenshot";
import { useShell } from "../shell";
import { confirmAction } from "../ui/confirm";
import { answerCardActions, sessionAnswerLanguage } from "./answerCardActions";
import { AudioConnectionDetails, CaptureStrip } from "./CaptureNotices";
import { ChatPanel } from "./ChatPanel";
import { MeterChips } from "./MeterChips";
import { QuestionCard } from "./QuestionCard";
import { SimulateRow } from "./SimulateRow";
import { SessionTimer } from "./SessionTimer";
import { statusChip } from "./statusChip";
import { TranscriptList } from "./TranscriptList";
import { useEndOtherSession } from "./useEndOtherSession";

export interface LiveViewProps {
  session: SessionRecord;
  launch: LaunchConfig;
  live: LiveSession;
  ending: { ending: boolean; requestEnd: () => void };
  capture: CaptureBinding;
  goHome: () => void;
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
  const endOther = useEndOtherSession(
    useCallback((id: string) => api.endSession(id), []),
    actions.reconnect,
  );
  const loadWalkthrough = useCallback(
    (answerId: string) => api.spokenWalkthrough(session.id, answerId),
    [session.id],
  );
  const ended = state.state === "ended";
  const paused = state.state === "paused";
  const chips = useMeterChips(capture.controller, capture.snapshot, paused);
  const screenshot = useLiveScreenshot({
    sessionId: session.id,
    canSend: !signInExpired && !ended && state.connection === "open",
  });

  const chip = statusChip(state);
  const health = overallHealth(state.connection, capture.snapshot.health);
  const phase = { connection: state.connection, ended, paused };
  const strip = stripLines(
    capture.snapshot.messages,
    { mic: chips.mic.advice, system: launch.systemAudio ? chips.system.advice : null },
    ended,
  );
  const banners = liveBanners(state, { signInExpired });
  const notice = endedNotice(state, { ending, mock: session.type === "mock" });
  const answer = displayedAnswer(state);
  const cardActions = answerCardActions(state, answer, actions);
  const question = displayedQuestion(state);
  const turns = inOrder(state.turnOrder, state.turns);
  const lastOther = [...turns].reverse().find((turn) => turn.speaker !== "candidate");
  const partial =
    lastOther && !lastOther.final && lastOther.turn_id !== question?.turn_id ? lastOther : null;

  const end = async () => {
    const confirmed = await confirmAction({
      title: END_CONFIRMATION.title,
      body: END_CONFIRMATION.body,
      confirmLabel: END_CONFIRMATION.confirm,
      danger: END_CONFIRMATION.danger,
    });
    if (confirmed) requestEnd();
  };

  const bannerView = (banner: Banner) => {
    if (banner.action?.kind === "sign_in") {
      return (
        <SignInAgainBanner
          key={banner.id}
          message={banner.text}
          email={user?.email}
          onSignedIn={actions.reconnectIfClosed}
        />
      );
    }
    return (
      <div key={banner.id} className={`notice ${banner.tone}`} role="alert">
        <p>{banner.text}</p>
        {banner.action?.kind === "reconnect" && (
          <button type="button" className="button small" onClick={actions.reconnect}>
            {banner.action.label}
          </button>
        )}
        {banner.action?.kind === "end_other_session" && (
          <>
            <button
              type="button"
              className="button small"
              disabled={endOther.busy}
              onClick={() => {
                if (banner.action?.kind === "end_other_session") {
                  endOther.run(banner.action.sessionId);
                }
              }}
            >
              {endOther.busy ? "Ending…" : banner.action.label}
            </button>
            {endOther.error && <p className="form-error">{endOther.error}</p>}
          </>
        )}
        {banner.action?.kind === "dismiss_error" && (
          <button type="button" className="button small ghost" onClick={actions.dismissError}>
            Dismiss
          </button>
        )}
      </div>
    );
  };

  return (
    <main className="screen live-view">
      <header className="live-header">
        <span className="live-title">{session.title || "Mirel"}</span>
        <span className={`status-chip ${chip.tone}${chip.pulsing ? " pulsing" : ""}`} role="status">
          {chip.text}
        </span>
        {health !== "active" && (
          <span
            className={`capture-pill ${health}${paused || ended ? " muted" : ""}`}
            title={pillTitle(health)}
          >
            {PILL_TEXT[health]}
          </span>
        )}
        <SessionTimer startedAt={state.startedAt} running={!ended && !paused} />
        <MeterChips chips={chips} />
      </header>

      <div className="live-notices">
        {banners.map(bannerView)}
        {notice?.kind === "ended" && (
          <div className="notice" role="status">
            <p>
              <strong>{notice.title}</strong> {notice.body}
            </p>
            <div className="row wrap">
              <button
                type="button"
                className="button small"
                onClick={() => shell.navigate({ name: "history", sessionId: session.id })}
              >
                View review
              </button>
              <button type="button" className="button small" onClick={goHome}>
                Back to home
              </button>
            </div>
          </div>
        )}
        {notice?.kind === "mock_over" && (
          <div className="notice" role="status">
            <p>
              <strong>{notice.text}</strong>
            </p>
            <button type="button" className="button small" onClick={goHome}>
              Back to home
            </button>
          </div>
        )}
        <AudioConnectionDetails
          phase={phase}
          health={capture.snapshot.health}
          restarting={capture.snapshot.restarting}
          signInExpired={signInExpired}
          onRestart={capture.restart}
          onReconnect={actions.reconnect}
        />
        <CaptureStrip
          lines={strip}
          restarting={capture.snapshot.restarting}
          retryDisabled={ending || ended}
          onRetry={capture.restart}
        />
        {screenshot.notice}
        {session.type !== "mock" && <ArchitectureCritique sessionId={session.id} />}
      </div>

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
          <QuestionCard question={question} partial={partial} />
          <AnswerCard
            answer={answer}
            autoAnswer={state.settings.auto_answer}
            pinned={isPinnedOrBrowsing(state) && state.pinnedAnswerId !== null}
            onPin={actions.pin}
            onStop={answer?.status === "streaming" ? actions.stop : null}
            onRetry={cardActions.onRetry}
            resize={cardActions.resize}
            onSimpler={cardActions.onSimpler}
            onCodingLanguage={cardActions.onCodingLanguage}
            loadWalkthrough={loadWalkthrough}
            rateAnswer={(answerId, rating, reason) =>
              api.rateAnswer(session.id, answerId, rating, reason)
            }
            language={sessionAnswerLanguage(session)}
            turns={turns}
          />
          <DeliveryTip turns={turns} active={!ended && !paused} />
        </div>
        <aside className="live-side">
          <TranscriptList state={state} />
          <ChatPanel state={state} onSend={actions.chat} />
        </aside>
      </div>

      {simulationOffered(state) && !ended && <SimulateRow onSimulate={actions.simulate} />}

      <footer className="control-bar">
        <button
          type="button"
          className="button"
          disabled={ended}
          title="Answer now"
          onClick={() => actions.answer()}
        >
          Answer
        </button>
        <button
          type="button"
          className="button"
          disabled={ended || screenshot.disabledReason !== null}
          title={screenshot.disabledReason ?? "Screenshot"}
          onClick={screenshot.start}
        >
          Screenshot
        </button>
        <span className="control-spacer" />
        <button
          type="button"
          className="button"
          disabled={ended}
          onClick={paused ? actions.resume : actions.pause}
        >
          {paused ? "Resume" : "Pause"}
        </button>
        <button
          type="button"
          className="button danger-outline"
          disabled={ended || ending}
          title="End the session"
          onClick={() => void end()}
        >
          End
        </button>
      </footer>
    </main>
  );
}
