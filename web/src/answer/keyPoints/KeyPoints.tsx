// Key points that tick off as the user says them.
import { KEYS } from "../../bridge";
import { useState } from "react";
import type { SettingsStore } from "../../bridge";
import type { AnswerRecord } from "../../live/liveState";
import { RichText } from "../RichText";
import type { TurnLike } from "../turns";
import type { KeyPointMemory } from "./keyPointMemory";
import { useKeyPoints } from "./useKeyPoints";

const LIST_HINT = "Points tick off as you say them. Click one to tick or untick it yourself";

interface KeyPointsProps {
  answer: AnswerRecord;
  turns: readonly TurnLike[];
  store: SettingsStore;
  memory: KeyPointMemory;
}

export function KeyPoints({ answer, turns, store, memory }: KeyPointsProps) {
  const { points, covered, next, toggle } = useKeyPoints(answer, turns, memory);
  const [shown, setShown] = useState(() => store.getItem(KEYS.adaptiveNext) !== "off");
  if (points.length === 0) return null;

  const allCovered = next === -1;
  const saidCount = covered.filter(Boolean).length;
  const toggleShown = () => {
    const nextShown = !shown;
    setShown(nextShown);
    store.setItem(KEYS.adaptiveNext, nextShown ? "on" : "off");
  };

  return (
    <section className="key-points" aria-label="Key points">
      <div className="key-points__head">
        <h4 className="answer-label">{allCovered ? "All points covered" : "Key points"}</h4>
        <span className="key-points__count">
          {saidCount}/{points.length}
        </span>
        <button
          type="button"
          className="answer-link-button"
          title={LIST_HINT}
          aria-expanded={shown}
          onClick={toggleShown}
        >
          {shown ? "Hide" : "Show"}
        </button>
      </div>
      {!shown && !allCovered && (
        <p className="key-points__next">
          Next: <RichText text={points[next] ?? ""} />
        </p>
      )}
      {shown && (
        <ul className="key-points__list" title={LIST_HINT}>
          {points.map((point, index) => (
            <li key={index}>
              <button
                type="button"
                className={[
                  "key-point",
                  covered[index] ? "key-point--said" : "",
                  index === next ? "key-point--next" : "",
                ].join(" ")}
                aria-pressed={covered[index]}
                title={covered[index] ? "Mark as not said yet" : "Mark as said"}
                onClick={() => toggle(index)}
              >
                <span className="key-point__tick" aria-hidden="true">
                  {covered[index] ? "✓" : ""}
                </span>
                <span className="key-point__text">
                  <RichText text={point} />
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
