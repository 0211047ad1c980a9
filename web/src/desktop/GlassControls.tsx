// "Window transparency" and "Blur what's behind": in Settings and in the header's popover.
import * as Slider from "@radix-ui/react-slider";
import * as Switch from "@radix-ui/react-switch";
import { useEffect, useId, useState } from "react";
import { setGlass } from "./appearance";
import { GLASS_CHANGED_EVENT, desktopPrefs } from "./preferences";
import { appWindow } from "./services";

export function transparencyReadout(percent: number): string {
  return percent >= 100 ? "Solid" : `${100 - percent}% see-through`;
}

export function GlassControls() {
  const [glass, setLocal] = useState(() => desktopPrefs.glass());
  const blurId = useId();
  useEffect(() => {
    const refresh = () => setLocal(desktopPrefs.glass());
    window.addEventListener(GLASS_CHANGED_EVENT, refresh);
    return () => window.removeEventListener(GLASS_CHANGED_EVENT, refresh);
  }, []);
  const percent = Math.round(glass.opacity * 100);
  return (
    <div className="stack glass-controls">
      <div className="stack tight">
        <div className="setting-row">
          <span className="strong" id={`${blurId}-label`}>
            Window transparency
          </span>
          <span className="muted small">{transparencyReadout(percent)}</span>
        </div>
        <Slider.Root
          className="slider"
          min={30}
          max={100}
          step={5}
          value={[percent]}
          aria-labelledby={`${blurId}-label`}
          onValueChange={([value]) => {
            if (value !== undefined) setGlass({ ...glass, opacity: value / 100 }, appWindow);
          }}
        >
          <Slider.Track className="slider-track">
            <Slider.Range className="slider-range" />
          </Slider.Track>
          <Slider.Thumb className="slider-thumb" aria-label="Window transparency" />
        </Slider.Root>
        <p className="muted small">Only the background fades — text always stays fully visible.</p>
      </div>
      <div className="setting-row">
        <label htmlFor={blurId} className="strong">
          Blur what's behind
        </label>
        <Switch.Root
          id={blurId}
          className="switch"
          checked={glass.blur}
          onCheckedChange={(blur) => setGlass({ ...glass, blur }, appWindow)}
        >
          <Switch.Thumb className="switch-thumb" />
        </Switch.Root>
      </div>
    </div>
  );
}
