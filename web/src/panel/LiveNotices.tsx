// Under the header: the banners, then the notice area (at most 40 % of the window, scrolling) with
// the privacy line, the ended notice, "Audio & connection", the screenshot status, the amber capture strip and the
// architecture critique.
import { memo, type ReactNode } from "react";
import type { Banner, EndedNotice } from "../live";
import type { SessionPhase } from "../capture/captureHealth";
import type { CaptureSnapshot } from "../capture/CaptureController";
import { LivePrivacyLine } from "../desktop/PrivacyPrompt";
import { SignInAgainBanner } from "../screens/SignInAgainBanner";
import { AudioConnectionDetails, CaptureStrip } from "./CaptureNotices";
import { sameJson } from "./stable";

export interface LiveNoticesProps {
  banners: Banner[];
  notice: EndedNotice | null;
  email: string | undefined;
  endOther: { busy: boolean; error: string | null; run: (sessionId: string) => void };
  phase: SessionPhase;
  health: CaptureSnapshot["health"];
  restarting: boolean;
  signInExpired: boolean;
  strip: string[];
  retryDisabled: boolean;
  screenshotNotice: ReactNode;
  critique: ReactNode;
  onRestart: () => void;
  onReconnect: () => void;
  onReconnectIfClosed: () => void;
  onDismissError: () => void;
  onViewReview: () => void;
  onHome: () => void;
}

export const LiveNotices = memo(
  function LiveNotices(props: LiveNoticesProps) {
    const { endOther } = props;
    const bannerView = (banner: Banner) => {
      const action = banner.action;
      if (action?.kind === "sign_in") {
        return (
          <SignInAgainBanner
            key={banner.id}
            message={banner.text}
            email={props.email}
            onSignedIn={props.onReconnectIfClosed}
          />
        );
      }
      return (
        <div key={banner.id} className={`notice ${banner.tone}`} role="alert">
          <p>{banner.text}</p>
          {action?.kind === "reconnect" && (
            <button type="button" className="button small" onClick={props.onReconnect}>
              {action.label}
            </button>
          )}
          {action?.kind === "end_other_session" && (
            <>
              <button
                type="button"
                className="button small"
                disabled={endOther.busy}
                onClick={() => endOther.run(action.sessionId)}
              >
                {endOther.busy ? "Ending…" : action.label}
              </button>
              {endOther.error && <p className="form-error">{endOther.error}</p>}
            </>
          )}
          {action?.kind === "dismiss_error" && (
            <button type="button" className="button small ghost" onClick={props.onDismissError}>
              Dismiss
            </button>
          )}
        </div>
      );
    };
    const { notice } = props;
    return (
      <>
        {props.banners.length > 0 && (
          <div className="live-banners">{props.banners.map(bannerView)}</div>
        )}
        <div className="live-notices">
          <LivePrivacyLine />
          {notice?.kind === "ended" && (
            <div className="notice" role="status">
              <p>
                <strong>{notice.title}</strong> {notice.body}
              </p>
              <div className="row wrap">
                <button type="button" className="button small" onClick={props.onViewReview}>
                  View review
                </button>
                <button type="button" className="button small" onClick={props.onHome}>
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
              <button type="button" className="button small" onClick={props.onHome}>
                Back to home
              </button>
            </div>
          )}
          <AudioConnectionDetails
            phase={props.phase}
            health={props.health}
            restarting={props.restarting}
            signInExpired={props.signInExpired}
            onRestart={props.onRestart}
            onReconnect={props.onReconnect}
          />
          {props.screenshotNotice}
          <CaptureStrip
            lines={props.strip}
            restarting={props.restarting}
            retryDisabled={props.retryDisabled}
            onRetry={props.onRestart}
          />
          {props.critique}
        </div>
      </>
    );
  },
  // Banners, the notice and the strip are rebuilt each render; compare what they say.
  (before, after) =>
    (Object.keys(after) as (keyof LiveNoticesProps)[]).every((key) =>
      key === "banners" || key === "notice" || key === "strip"
        ? sameJson(before[key], after[key])
        : before[key] === after[key],
    ),
);
