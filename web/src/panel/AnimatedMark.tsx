// The header's mark: its mood follows the session, and while listening it swells with the
// microphone. The swell is written straight to the element once per animation frame, only while
// it is still moving, so a steady voice or silence costs no frames and no React render.
import { memo, useEffect, useRef } from "react";
import { settings } from "../bridge";
import type { LiveState } from "../live";
import { fullMotion } from "./motion";

export type MarkMood = "thinking" | "streaming" | "listening" | "idle";

export function markMood(state: LiveState["state"]): MarkMood {
  if (state === "generating" || state === "question_detected") return "thinking";
  if (state === "streaming") return "streaming";
  if (state === "listening" || state === "speech_detected" || state === "answer_complete") {
    return "listening";
  }
  return "idle";
}

const SMOOTHING = 0.18;
const SETTLED = 0.002;

/** The swell a microphone rms asks for: amplitude × 5, at most 1. */
export function swellTarget(rms: number): number {
  return Math.min(1, Math.max(0, rms * 5));
}

export interface AmplitudeSource {
  micAmplitude: number;
  subscribeAmplitude: (listener: () => void) => () => void;
}

export const AnimatedMark = memo(function AnimatedMark({
  mood,
  size,
  amplitude,
}: {
  mood: MarkMood;
  size: number;
  amplitude: AmplitudeSource | null;
}) {
  const swell = useRef<HTMLSpanElement>(null);
  const animate = mood === "listening" && fullMotion(settings);

  useEffect(() => {
    const el = swell.current;
    if (!el || !amplitude || !animate) return;
    let value = 0;
    let target = 0;
    let frame = 0;
    const step = () => {
      frame = 0;
      value += (target - value) * SMOOTHING;
      if (Math.abs(target - value) < SETTLED) value = target;
      el.style.transform = `scale(${(1 + value * 0.35).toFixed(3)})`;
      if (value !== target) frame = requestAnimationFrame(step);
    };
    const onFrame = () => {
      target = swellTarget(amplitude.micAmplitude);
      // A steady sound moves the target by hair's breadths: those draw nothing.
      const moving = Math.abs(target - value) >= SETTLED;
      if (frame === 0 && moving && document.visibilityState === "visible") {
        frame = requestAnimationFrame(step);
      }
    };
    const unsubscribe = amplitude.subscribeAmplitude(onFrame);
    return () => {
      unsubscribe();
      if (frame) cancelAnimationFrame(frame);
      el.style.transform = "";
    };
  }, [amplitude, animate]);

  return (
    <span
      className={`mark mark--${mood}${animate ? "" : " mark--still"}`}
      style={{ width: size, height: size }}
      aria-hidden="true"
    >
      <span className="mark-swell" ref={swell} />
      <span className="mark-core" />
    </span>
  );
});
