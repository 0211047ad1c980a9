// The reading view (teleprompter): the displayed answer one line per paragraph and talking point,
// one line highlighted, with size, width and speed sliders and optional auto-scroll.
import * as Slider from "@radix-ui/react-slider";
import { memo, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { settings as defaultStore, type SettingsStore } from "../bridge";
import type { AnswerRecord } from "../live";
import { fullMotion } from "./motion";
import {
  readTeleprompter,
  storeTeleprompter,
  TELEPROMPTER_RANGES,
  type TeleprompterSettings,
} from "./teleprompter";

export function readingLines(answer: AnswerRecord | null): string[] {
  if (!answer) return [];
  const paragraphs = answer.answer.direct_answer
    .split(/\n\s*\n+/)
    .map((p) => p.trim())
    .filter(Boolean);
  return [...paragraphs, ...answer.answer.talking_points.map((p) => p.trim()).filter(Boolean)];
}

const SLIDERS: { name: keyof TeleprompterSettings; label: string }[] = [
  { name: "fontSize", label: "Size" },
  { name: "width", label: "Width" },
  { name: "speed", label: "Speed" },
];

export const ReadingPanel = memo(function ReadingPanel({
  answer,
  store = defaultStore,
}: {
  answer: AnswerRecord | null;
  store?: SettingsStore;
}) {
  const [prefs, setPrefs] = useState(() => readTeleprompter(store));
  const [current, setCurrent] = useState(0);
  const [scrolling, setScrolling] = useState(false);
  const [shownId, setShownId] = useState(answer?.answer_id ?? null);
  const scroller = useRef<HTMLDivElement>(null);
  const lines = useMemo(() => readingLines(answer), [answer]);

  // A new answer starts from its top.
  if ((answer?.answer_id ?? null) !== shownId) {
    setShownId(answer?.answer_id ?? null);
    setCurrent(0);
    setScrolling(false);
  }
  useEffect(() => {
    if (scroller.current) scroller.current.scrollTop = 0;
  }, [shownId]);

  useEffect(() => {
    const el = scroller.current;
    if (!scrolling || !el || !fullMotion(store)) return;
    let last = performance.now();
    let carry = 0;
    let frame = requestAnimationFrame(function step(now) {
      carry += ((now - last) / 1000) * prefs.speed;
      last = now;
      const whole = Math.floor(carry);
      if (whole > 0) {
        el.scrollTop += whole;
        carry -= whole;
      }
      if (el.scrollTop + el.clientHeight >= el.scrollHeight - 1) {
        setScrolling(false);
        return;
      }
      frame = requestAnimationFrame(step);
    });
    return () => cancelAnimationFrame(frame);
  }, [scrolling, prefs.speed, store]);

  const change = (name: keyof TeleprompterSettings, value: number) => {
    const next = { ...prefs, [name]: value };
    setPrefs(next);
    storeTeleprompter(store, next);
  };
  const onKey = (event: KeyboardEvent) => {
    if (event.key === "ArrowDown" || event.key === "j") {
      event.preventDefault();
      setCurrent((i) => Math.min(lines.length - 1, i + 1));
    } else if (event.key === "ArrowUp" || event.key === "k") {
      event.preventDefault();
      setCurrent((i) => Math.max(0, i - 1));
    }
  };
  const motion = fullMotion(store);

  return (
    <section className="reading" aria-label="Reading">
      <div className="reading-controls">
        {SLIDERS.map(({ name, label }) => (
          <label key={name} className="reading-slider">
            <span>{label}</span>
            <Slider.Root
              className="slider"
              min={TELEPROMPTER_RANGES[name][0]}
              max={TELEPROMPTER_RANGES[name][1]}
              step={1}
              value={[prefs[name]]}
              onValueChange={([value]) => value !== undefined && change(name, value)}
            >
              <Slider.Track className="slider-track">
                <Slider.Range className="slider-range" />
              </Slider.Track>
              <Slider.Thumb className="slider-thumb" aria-label={label} />
            </Slider.Root>
          </label>
        ))}
        <button
          type="button"
          className="button small"
          disabled={!motion || lines.length === 0}
          onClick={() => setScrolling((on) => !on)}
        >
          {scrolling ? "Stop scroll" : "Auto-scroll"}
        </button>
      </div>
      {lines.length === 0 ? (
        <p className="muted small">The next answer will appear here in reading mode.</p>
      ) : (
        <div
          className="reading-scroll"
          ref={scroller}
          tabIndex={0}
          aria-label="Answer in reading mode"
          onKeyDown={onKey}
          onWheel={() => setScrolling(false)}
          onTouchMove={() => setScrolling(false)}
          style={{ fontSize: prefs.fontSize, maxWidth: `${prefs.width}ch` }}
        >
          {lines.map((line, index) => (
            <p
              key={index}
              className={index === current ? "reading-line current" : "reading-line"}
              onClick={() => setCurrent(index)}
            >
              {line}
            </p>
          ))}
        </div>
      )}
    </section>
  );
});
