// The running transcript, newest at the bottom; echoes are left out.
import { useEffect, useRef } from "react";
import { inOrder, type LiveState } from "../live";

const SPEAKERS: Record<string, string> = {
  interviewer: "Interviewer",
  candidate: "You",
  other: "Other",
  unknown: "Speaker",
};

export function TranscriptList({ state }: { state: LiveState }) {
  const turns = inOrder(state.turnOrder, state.turns).filter((turn) => !turn.echo);
  const list = useRef<HTMLOListElement>(null);
  const last = turns.at(-1);
  useEffect(() => {
    const el = list.current;
    if (el && el.scrollHeight - el.scrollTop - el.clientHeight < 48 + 80) {
      el.scrollTop = el.scrollHeight;
    }
  }, [last?.turn_id, last?.text]);
  return (
    <section className="transcript" aria-label="Transcript">
      {turns.length === 0 ? (
        <p className="muted small">The transcript appears here as people speak.</p>
      ) : (
        <ol ref={list}>
          {turns.map((turn) => (
            <li key={turn.turn_id} className={turn.final ? "turn" : "turn partial"}>
              <span className="turn-speaker">{SPEAKERS[turn.speaker] ?? "Speaker"}</span>
              <span className="turn-text">{turn.text}</span>
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
