// "Ready check": the summary, the failing items (or all when expanded) and "Re-check".
import { useState } from "react";
import { checkSummary, type CheckItem } from "./readyCheck";

export function ReadyCheck(props: {
  items: CheckItem[];
  checking: boolean;
  onRecheck: () => void;
}) {
  const [expanded, setExpanded] = useState(false);
  const { items, checking } = props;
  const shown = expanded ? items : items.filter((i) => i.status === "fail");
  const summary = checkSummary(items, checking);
  const tone = checking
    ? "checking"
    : items.some((i) => i.status === "fail")
      ? "fail"
      : items.some((i) => i.status === "warn")
        ? "warn"
        : "ok";
  return (
    <section className="ready-check" aria-label="Ready check">
      <div className="ready-check-head">
        <span className="choice-title">Ready check</span>
        <span className={`ready-check-summary ${tone}`} role="status">
          {summary}
        </span>
        <span className="ready-check-actions">
          <button
            type="button"
            className="button link small"
            aria-expanded={expanded}
            onClick={() => setExpanded(!expanded)}
          >
            {expanded ? "Hide checks" : "Show all checks"}
          </button>
          <button
            type="button"
            className="button link small"
            disabled={checking}
            onClick={props.onRecheck}
          >
            {checking ? "Checking…" : "Re-check"}
          </button>
        </span>
      </div>
      {shown.length > 0 && (
        <ul className="ready-check-list">
          {shown.map((item) => (
            <li key={item.id} className={`ready-check-item ${item.status}`}>
              <span className="ready-check-mark" aria-hidden="true">
                {item.status === "ok" ? "✓" : item.status === "warn" ? "!" : "✕"}
              </span>
              <span>
                <strong>{item.label}</strong> — {item.detail}
                {item.status !== "ok" && item.fix && (
                  <span className="ready-check-fix">{item.fix}</span>
                )}
              </span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
