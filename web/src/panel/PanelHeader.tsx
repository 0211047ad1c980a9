// The panel's header: mark, title, status chip, capture pill, timer, meters, phone companion and
// window options, then the side-panel and size toggles, End (compact) and the window controls.
// It takes only what it shows, so streamed answer text never redraws it.
import { memo, type MouseEvent } from "react";
import { currentWindow } from "../bridge";
import { WindowOptionsMenu, type PanelMode } from "../desktop/windowOptions";
import { PILL_TEXT, pillTitle, type OverallHealth } from "../capture/captureHealth";
import type { MeterChip } from "../capture/useMeterChips";
import { AnimatedMark, type AmplitudeSource, type MarkMood } from "./AnimatedMark";
import { CompanionButton } from "./CompanionButton";
import { MeterChips } from "./MeterChips";
import { SessionTimer } from "./SessionTimer";
import type { StatusChip } from "./statusChip";

export const REQUEST_CLOSE_EVENT = "mirel:request-close";

export interface PanelHeaderProps {
  mode: PanelMode;
  wide: boolean;
  title: string;
  mood: MarkMood;
  amplitude: AmplitudeSource | null;
  chipText: StatusChip["text"];
  chipTone: StatusChip["tone"];
  chipPulsing: boolean;
  health: OverallHealth;
  healthMuted: boolean;
  startedAt: number | null;
  timerRunning: boolean;
  meters: { mic: MeterChip; system: MeterChip };
  sessionId: string;
  companionDisabled: boolean;
  companionOpen: boolean;
  onCompanionOpen: (open: boolean) => void;
  /** Compact: expand, then open the companion. */
  onFollowOnPhone: () => void;
  sideShown: boolean;
  onToggleSide: () => void;
  onToggleMode: () => void;
  /** Shown in compact mode and in mock interviews. */
  showEnd: boolean;
  endDisabled: boolean;
  onEnd: () => void;
}

/** Dragging the header moves the window; its buttons and menus stay clickable. */
function startDrag(event: MouseEvent<HTMLElement>) {
  if (event.button !== 0) return;
  if ((event.target as HTMLElement).closest("button, a, input, select, [role='menu']")) return;
  void currentWindow()
    .startDragging()
    .catch(() => undefined);
}

export const PanelHeader = memo(function PanelHeader(props: PanelHeaderProps) {
  const expanded = props.mode === "expanded";
  return (
    <header className="live-header" onMouseDown={startDrag}>
      <AnimatedMark mood={props.mood} size={expanded ? 42 : 30} amplitude={props.amplitude} />
      {expanded && props.wide && <span className="live-title">{props.title}</span>}
      <span
        className={`status-chip ${props.chipTone}${props.chipPulsing ? " pulsing" : ""}`}
        role="status"
      >
        {props.chipText}
      </span>
      {expanded && props.health !== "active" && (
        <span
          className={`capture-pill ${props.health}${props.healthMuted ? " muted" : ""}`}
          title={pillTitle(props.health)}
        >
          {PILL_TEXT[props.health]}
        </span>
      )}
      <SessionTimer startedAt={props.startedAt} running={props.timerRunning} />
      <span className="header-end">
        {expanded && <MeterChips chips={props.meters} />}
        {expanded && (
          <CompanionButton
            sessionId={props.sessionId}
            disabled={props.companionDisabled}
            open={props.companionOpen}
            onOpenChange={props.onCompanionOpen}
          />
        )}
        <WindowOptionsMenu
          followOnPhone={
            expanded
              ? undefined
              : { onSelect: props.onFollowOnPhone, disabled: props.companionDisabled }
          }
        />
        {expanded && (
          <button
            type="button"
            className="icon-button"
            aria-pressed={props.sideShown}
            aria-label={
              props.sideShown ? "Hide transcript panel" : "Show transcript, chat and reading"
            }
            title={props.sideShown ? "Hide transcript panel" : "Show transcript, chat and reading"}
            onClick={props.onToggleSide}
          >
            <svg viewBox="0 0 16 16" aria-hidden="true">
              <rect x="1.5" y="2.5" width="13" height="11" rx="1.5" />
              <line x1="10" y1="2.5" x2="10" y2="13.5" />
            </svg>
          </button>
        )}
        <button type="button" className="button small ghost" onClick={props.onToggleMode}>
          {expanded ? "Compact" : "Expand"}
        </button>
        {props.showEnd && (
          <button
            type="button"
            className="button small danger-outline"
            disabled={props.endDisabled}
            title="End the session"
            onClick={props.onEnd}
          >
            End
          </button>
        )}
        <button
          type="button"
          className="icon-button"
          aria-label="Minimize"
          title="Minimize"
          onClick={() =>
            void currentWindow()
              .minimize()
              .catch(() => undefined)
          }
        >
          <svg viewBox="0 0 16 16" aria-hidden="true">
            <line x1="3.5" y1="8" x2="12.5" y2="8" />
          </svg>
        </button>
        <button
          type="button"
          className="icon-button"
          aria-label="Close"
          title="Close: hide to the tray or quit"
          onClick={() => window.dispatchEvent(new Event(REQUEST_CLOSE_EVENT))}
        >
          <svg viewBox="0 0 16 16" aria-hidden="true">
            <line x1="4" y1="4" x2="12" y2="12" />
            <line x1="12" y1="4" x2="4" y2="12" />
          </svg>
        </button>
      </span>
    </header>
  );
});
