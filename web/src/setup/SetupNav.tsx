// The left column on a wide window: the four steps with their summaries; the step most visible
// in the scrolling area is highlighted, and a click scrolls to it and focuses its first field.
import { useEffect, useState } from "react";
import { fullMotion } from "./motion";
import type { StepSummary } from "./stepSummaries";

const THRESHOLDS = [0, 0.25, 0.5, 0.75, 1];

export const stepElementId = (id: StepSummary["id"]) => `setup-step-${id}`;

function useMostVisible(ids: readonly string[]): string | null {
  const [visible, setVisible] = useState<string | null>(null);
  const key = ids.join(",");
  useEffect(() => {
    if (typeof IntersectionObserver === "undefined") return;
    const ratios = new Map<string, number>();
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) ratios.set(entry.target.id, entry.intersectionRatio);
        let best: string | null = null;
        let bestRatio = 0;
        for (const id of key.split(",")) {
          const ratio = ratios.get(id) ?? 0;
          if (ratio > bestRatio) [best, bestRatio] = [id, ratio];
        }
        setVisible(best);
      },
      { threshold: THRESHOLDS },
    );
    for (const id of key.split(",")) {
      const element = document.getElementById(id);
      if (element) observer.observe(element);
    }
    return () => observer.disconnect();
  }, [key]);
  return visible;
}

/** The nearest ancestor that scrolls, so that only the screen's scrolling area moves. */
function scroller(element: HTMLElement): HTMLElement | null {
  for (let at = element.parentElement; at; at = at.parentElement) {
    const { overflowY } = getComputedStyle(at);
    if (overflowY === "auto" || overflowY === "scroll") return at;
  }
  return null;
}

function goTo(id: StepSummary["id"]) {
  const section = document.getElementById(stepElementId(id));
  if (!section) return;
  const area = scroller(section);
  const behavior = fullMotion() ? "smooth" : "auto";
  if (area) {
    const top =
      section.getBoundingClientRect().top - area.getBoundingClientRect().top + area.scrollTop;
    area.scrollTo({ top: top - 16, behavior });
  } else {
    section.scrollIntoView({ behavior, block: "start" });
  }
  section
    .querySelector<HTMLElement>("input:not([disabled]), select:not([disabled]), textarea, button")
    ?.focus({ preventScroll: true });
}

export function SetupNav({ steps }: { steps: StepSummary[] }) {
  const visible = useMostVisible(steps.map((s) => stepElementId(s.id)));
  return (
    <nav className="setup-nav" aria-label="Setup steps">
      <ol>
        {steps.map((step, index) => {
          const current = visible === stepElementId(step.id);
          return (
            <li key={step.id}>
              <button
                type="button"
                className={`setup-nav-step ${step.state}${current ? " current" : ""}`}
                aria-current={current ? "step" : undefined}
                onClick={() => goTo(step.id)}
              >
                <span className="setup-nav-mark" aria-hidden="true">
                  {step.state === "done" ? "✓" : step.state === "attention" ? "!" : index + 1}
                </span>
                <span className="setup-nav-text">
                  <span className="setup-nav-label">
                    {step.label}
                    {step.state === "attention" && (
                      <span className="visually-hidden"> (needs attention)</span>
                    )}
                  </span>
                  <span className="setup-nav-summary">{step.summary}</span>
                </span>
              </button>
            </li>
          );
        })}
      </ol>
    </nav>
  );
}
