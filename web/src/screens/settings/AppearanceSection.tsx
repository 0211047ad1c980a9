// Settings → Appearance: theme, text size, what closing the window does, and the see-through look.
import { useState } from "react";
import { applyDesign, applyTheme } from "../../desktop/appearance";
import {
  ACCENTS,
  desktopPrefs,
  type CloseAction,
  type TextSize,
  type Theme,
} from "../../desktop/preferences";
import { GlassControls } from "../../desktop/GlassControls";

const THEMES: { value: Theme; label: string }[] = [
  { value: "dark", label: "Dark" },
  { value: "light", label: "Light" },
  { value: "system", label: "System" },
];

const TEXT_SIZE_CHOICES: { value: TextSize; label: string }[] = [
  { value: "sm", label: "Small" },
  { value: "md", label: "Medium" },
  { value: "lg", label: "Large" },
];

const CLOSE_ACTIONS: { value: CloseAction; label: string }[] = [
  { value: "ask", label: "Ask every time" },
  { value: "tray", label: "Hide to tray" },
  { value: "quit", label: "Quit Mirel" },
];

function Segmented<T extends string>(props: {
  name: string;
  label: string;
  value: T;
  choices: { value: T; label: string }[];
  onChange: (value: T) => void;
}) {
  return (
    <fieldset className="segmented-field">
      <legend className="strong">{props.label}</legend>
      <div className="segmented" role="radiogroup" aria-label={props.label}>
        {props.choices.map((choice) => (
          <label key={choice.value} className="segment">
            <input
              type="radio"
              name={props.name}
              value={choice.value}
              checked={props.value === choice.value}
              onChange={() => props.onChange(choice.value)}
            />
            <span>{choice.label}</span>
          </label>
        ))}
      </div>
    </fieldset>
  );
}

export function AppearanceSection() {
  const [theme, setTheme] = useState(() => desktopPrefs.theme());
  const [design, setDesign] = useState(() => desktopPrefs.design());
  const [closeAction, setCloseAction] = useState(() => desktopPrefs.closeAction());
  return (
    <section className="card stack" aria-labelledby="appearance-heading">
      <h2 id="appearance-heading">Appearance</h2>
      <Segmented
        name="theme"
        label="Theme"
        value={theme}
        choices={THEMES}
        onChange={(next) => {
          desktopPrefs.setTheme(next);
          setTheme(next);
          applyTheme(next);
        }}
      />
      <Segmented
        name="text-size"
        label="Text size"
        value={design.textSize}
        choices={TEXT_SIZE_CHOICES}
        onChange={(textSize) => {
          const next = { ...design, textSize };
          desktopPrefs.setDesign(next);
          setDesign(next);
          applyDesign(next);
        }}
      />
      <fieldset className="segmented-field">
        <legend className="strong">Accent</legend>
        <div className="accent-choices" role="radiogroup" aria-label="Accent">
          {ACCENTS.map((accent) => (
            <label
              key={accent}
              className="accent-choice"
              data-accent-swatch={accent}
              title={accent}
            >
              <input
                type="radio"
                name="accent"
                value={accent}
                checked={design.accent === accent}
                onChange={() => {
                  const next = { ...design, accent };
                  desktopPrefs.setDesign(next);
                  setDesign(next);
                  applyDesign(next);
                }}
              />
              <span className="visually-hidden">{accent}</span>
            </label>
          ))}
        </div>
      </fieldset>
      <Segmented
        name="close-action"
        label="When closing the window"
        value={closeAction}
        choices={CLOSE_ACTIONS}
        onChange={(next) => {
          desktopPrefs.setCloseAction(next);
          setCloseAction(next);
        }}
      />
      <GlassControls />
    </section>
  );
}
