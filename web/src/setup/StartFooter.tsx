// The setup's footer: the audio warnings, the idle-app choice, the ready check, and Start.
import { FormMessage } from "../ui/FormMessage";
import { startLabel, type CheckItem } from "./readyCheck";
import { ReadyCheck } from "./ReadyCheck";
import type { AudioChoice } from "./useAudioChoice";
import type { StartFlow } from "./useStartFlow";

export function StartFooter(props: {
  flow: StartFlow;
  choice: AudioChoice;
  checks: CheckItem[];
  blockers: readonly CheckItem[];
  checking: boolean;
  onRecheck: () => void;
  installing: boolean;
  noOffer: boolean;
}) {
  const { flow, choice, blockers, installing, noOffer } = props;
  const { idle, starting } = flow;
  return (
    <footer className="setup-footer">
      {choice.warning && (
        <p className="notice warning" role="alert">
          {choice.warning}
        </p>
      )}
      {idle && (
        <div className="notice warning" role="alert">
          <p>{idle.message}</p>
          <div className="row wrap">
            <button
              type="button"
              className="button"
              onClick={() => {
                choice.choose(`app:${idle.other.pid}`, idle.other);
                void flow.start({ source: `app:${idle.other.pid}`, app: idle.other }, true);
              }}
            >
              Listen to {idle.other.name}
            </button>
            <button
              type="button"
              className="button"
              onClick={() => {
                choice.confirmPid(idle.chosen.pid);
                void flow.start(
                  { source: `app:${idle.chosen.pid}`, app: idle.chosen, confirm: true },
                  true,
                );
              }}
            >
              Start with {idle.chosen.name}
            </button>
          </div>
        </div>
      )}
      <ReadyCheck items={props.checks} checking={props.checking} onRecheck={props.onRecheck} />
      <FormMessage error={flow.error} />
      {noOffer && <p className="muted small">Add the offer you were given first</p>}
      <div className="start-row">
        <button
          type="button"
          className="button primary start-button"
          disabled={starting || installing || noOffer || blockers.length > 0}
          onClick={() => void flow.start()}
        >
          {startLabel({ starting, installing, blockerCount: blockers.length })}
        </button>
        {blockers.length > 0 && !starting && !installing && !noOffer && (
          <button
            type="button"
            className="button link small"
            onClick={() => void flow.startAnyway()}
          >
            Start without these checks
          </button>
        )}
      </div>
    </footer>
  );
}
