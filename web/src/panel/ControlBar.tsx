// The control bar: answer, screenshot, chat and clear; then pause and auto-answer (compact) or
// settings, pause and end (expanded).
import { memo } from "react";
import type { PanelMode } from "../desktop/windowOptions";
import { AutoAnswerSwitch } from "./AnswerSettings";

export interface ControlBarProps {
  mode: PanelMode;
  ended: boolean;
  ending: boolean;
  paused: boolean;
  autoAnswer: boolean;
  settingsOpen: boolean;
  chatShown: boolean;
  /** Hotkeys as shown in tooltips. */
  keys: { answer: string; screenshot: string; focusChat: string; clear: string };
  screenshotDisabledReason: string | null;
  onAnswer: () => void;
  onScreenshot: () => void;
  onChat: () => void;
  onClear: () => void;
  onTogglePause: () => void;
  onAutoAnswer: (on: boolean) => void;
  onSettings: (open: boolean) => void;
  onEnd: () => void;
}

export const ControlBar = memo(function ControlBar(props: ControlBarProps) {
  const { ended, paused, keys } = props;
  const compact = props.mode === "compact";
  return (
    <footer className="control-bar" aria-label="Session controls">
      <button
        type="button"
        className="button primary"
        disabled={ended}
        title={`Answer now (${keys.answer})`}
        onClick={props.onAnswer}
      >
        Answer
      </button>
      <button
        type="button"
        className="button"
        disabled={ended || props.screenshotDisabledReason !== null}
        title={props.screenshotDisabledReason ?? `Screenshot (${keys.screenshot})`}
        onClick={props.onScreenshot}
      >
        Screenshot
      </button>
      <button
        type="button"
        className="button"
        disabled={ended}
        aria-pressed={props.chatShown}
        title={`Chat (${keys.focusChat})`}
        onClick={props.onChat}
      >
        Chat
      </button>
      <button
        type="button"
        className="button ghost"
        disabled={ended}
        title={`Clear the answer (${keys.clear})`}
        onClick={props.onClear}
      >
        Clear
      </button>
      <span className="control-spacer" />
      {compact ? (
        <>
          <button
            type="button"
            className="button"
            disabled={ended}
            title={paused ? "Resume listening" : "Pause listening"}
            onClick={props.onTogglePause}
          >
            {paused ? "Resume" : "Pause"}
          </button>
          <AutoAnswerSwitch
            checked={props.autoAnswer}
            disabled={ended}
            short
            onChange={props.onAutoAnswer}
          />
        </>
      ) : (
        <>
          <button
            type="button"
            className="button ghost"
            disabled={ended}
            aria-expanded={props.settingsOpen}
            onClick={() => props.onSettings(!props.settingsOpen)}
          >
            Settings
          </button>
          <button type="button" className="button" disabled={ended} onClick={props.onTogglePause}>
            {paused ? "Resume" : "Pause"}
          </button>
          <button
            type="button"
            className="button danger-outline"
            disabled={ended || props.ending}
            title="End the session"
            onClick={props.onEnd}
          >
            End
          </button>
        </>
      )}
    </footer>
  );
});
