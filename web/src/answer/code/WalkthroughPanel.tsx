// The "30s Spoken Walkthrough" tab.
import type { WalkthroughState } from "./useWalkthrough";

export function WalkthroughPanel({ state, retry }: { state: WalkthroughState; retry: () => void }) {
  switch (state.kind) {
    case "pending":
      return (
        <p className="answer-muted">
          The spoken walkthrough appears as Mirel finishes this coding answer.
        </p>
      );
    case "missing":
      return <p className="answer-muted">This saved answer has no spoken walkthrough.</p>;
    case "idle":
    case "loading":
      return (
        <p className="answer-muted" role="status">
          Preparing a walkthrough of this solution…
        </p>
      );
    case "failed":
      return (
        <p className="answer-error">
          {state.message}{" "}
          <button type="button" className="answer-link-button" onClick={retry}>
            Retry
          </button>
        </p>
      );
    case "ready":
      return (
        <div className="walkthrough">
          <h4 className="answer-label">Before typing</h4>
          <p>{state.walkthrough.intuition}</p>
          <h4 className="answer-label">While writing</h4>
          <ol>
            {state.walkthrough.commentary.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ol>
          <h4 className="answer-label">Complexity defense</h4>
          <p>{state.walkthrough.complexity_defense}</p>
        </div>
      );
  }
}
