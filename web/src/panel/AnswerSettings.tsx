// The expanded panel's answer settings: length, auto-answer, wait, style and thinking.
import * as Switch from "@radix-ui/react-switch";
import { memo, useId, useState } from "react";
import type { AnswerSettings as Settings, LiveSessionActions } from "../live";
import {
  LENGTH_CHOICES,
  STYLE_CHOICES,
  THINKING_CHOICES,
  TIMING_CHOICES,
  type Choice,
} from "./answerSettingsOptions";

function Segmented<T extends string>({
  label,
  choices,
  value,
  disabled,
  title,
  onChange,
}: {
  label: string;
  choices: Choice<T>[];
  value: T | undefined;
  disabled: boolean;
  title?: string;
  onChange: (value: T) => void;
}) {
  return (
    <div className="setting" role="radiogroup" aria-label={label} title={title}>
      <span className="setting-label">{label}</span>
      <span className="segmented">
        {choices.map((choice) => (
          <button
            key={choice.value}
            type="button"
            role="radio"
            aria-checked={value === choice.value}
            className={value === choice.value ? "segment selected" : "segment"}
            title={title ?? choice.hint}
            disabled={disabled}
            onClick={() => onChange(choice.value)}
          >
            {choice.label}
          </button>
        ))}
      </span>
    </div>
  );
}

export function AutoAnswerSwitch({
  checked,
  disabled,
  short = false,
  onChange,
}: {
  checked: boolean;
  disabled: boolean;
  /** The compact bar shows "Auto"; the switch is still named "Auto-answer". */
  short?: boolean;
  onChange: (on: boolean) => void;
}) {
  const id = useId();
  return (
    <span className="setting switch-setting" title="Auto-answer">
      <label className="setting-label" htmlFor={id} aria-hidden={short || undefined}>
        {short ? "Auto" : "Auto-answer"}
      </label>
      <Switch.Root
        id={id}
        aria-label="Auto-answer"
        className="switch"
        checked={checked}
        disabled={disabled}
        onCheckedChange={onChange}
      >
        <Switch.Thumb className="switch-thumb" />
      </Switch.Root>
    </span>
  );
}

type SettingActions = Pick<
  LiveSessionActions,
  "setLength" | "setAutoAnswer" | "setResponseTiming" | "setStyle" | "setThinking"
>;

export const AnswerSettings = memo(function AnswerSettings({
  settings,
  disabled,
  actions,
}: {
  settings: Settings;
  disabled: boolean;
  actions: SettingActions;
}) {
  const [help, setHelp] = useState(false);
  const groups = [
    { label: "Length", choices: LENGTH_CHOICES },
    { label: "Wait", choices: TIMING_CHOICES },
    { label: "Style", choices: STYLE_CHOICES },
    { label: "Thinking", choices: THINKING_CHOICES },
  ];
  return (
    <section className="answer-settings" aria-label="Answer settings">
      <Segmented
        label="Length"
        choices={LENGTH_CHOICES}
        value={settings.length}
        disabled={disabled}
        onChange={actions.setLength}
      />
      <AutoAnswerSwitch
        checked={settings.auto_answer}
        disabled={disabled}
        onChange={actions.setAutoAnswer}
      />
      <Segmented
        label="Wait"
        choices={TIMING_CHOICES}
        value={settings.response_timing}
        disabled={disabled || !settings.auto_answer}
        title={settings.auto_answer ? undefined : "Only applies to auto-answer"}
        onChange={actions.setResponseTiming}
      />
      <Segmented
        label="Style"
        choices={STYLE_CHOICES}
        value={settings.style}
        disabled={disabled}
        onChange={actions.setStyle}
      />
      <Segmented
        label="Thinking"
        choices={THINKING_CHOICES}
        value={settings.thinking}
        disabled={disabled}
        onChange={actions.setThinking}
      />
      <button
        type="button"
        className="button link small"
        aria-expanded={help}
        onClick={() => setHelp((open) => !open)}
      >
        {help ? "Close help" : "What do these do?"}
      </button>
      {help && (
        <dl className="settings-help">
          {groups.map((group) => (
            <div key={group.label}>
              <dt>{group.label}</dt>
              {group.choices.map((choice) => (
                <dd key={choice.value}>
                  <strong>{choice.label}</strong>: {choice.hint}
                </dd>
              ))}
            </div>
          ))}
          <div>
            <dt>Auto-answer</dt>
            <dd>Mirel answers each detected question by itself; off, press Answer.</dd>
          </div>
        </dl>
      )}
    </section>
  );
});
