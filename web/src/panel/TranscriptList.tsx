// The running transcript: speaker groups, partial lines dimmed with a caret, a swap button on final
// lines, kept to the bottom while the reader is there, and only the latest lines on show.
import { memo, useCallback, useLayoutEffect, useRef, useState } from "react";
import type { LiveState, Speaker, TurnRecord } from "../live";
import { elapsedText } from "./statusChip";
import {
  KEEP_LINES,
  linesAfter,
  shownLines,
  SPEAKER_LABELS,
  startsGroup,
  swappedSpeaker,
  TRIM_ABOVE_LINES,
} from "./transcriptLines";

const NEAR_BOTTOM_PX = 48;

const Line = memo(function Line({
  turn,
  head,
  onSwap,
}: {
  turn: TurnRecord;
  head: boolean;
  onSwap: (turnId: string, speaker: Speaker) => void;
}) {
  return (
    <li className={`turn${turn.final ? "" : " partial"}${head ? " group-start" : ""}`}>
      {head && (
        <span className="turn-head">
          <span className="turn-speaker">{SPEAKER_LABELS[turn.speaker] ?? "Speaker"}</span>
          {turn.start_ms !== null && (
            <span className="turn-time">{elapsedText(turn.start_ms)}</span>
          )}
        </span>
      )}
      <span className="turn-line">
        <span className="turn-text">
          {turn.text}
          {!turn.final && <span className="caret" aria-hidden="true" />}
        </span>
        {turn.final && (
          <button
            type="button"
            className="turn-swap"
            title="Wrong speaker? Swap it"
            aria-label="Wrong speaker? Swap it"
            onClick={() => onSwap(turn.turn_id, swappedSpeaker(turn))}
          >
            swap
          </button>
        )}
      </span>
    </li>
  );
});

export interface TranscriptListProps {
  turnOrder: LiveState["turnOrder"];
  turns: LiveState["turns"];
  onSwap: (turnId: string, speaker: Speaker) => void;
}

export const TranscriptList = memo(function TranscriptList({
  turnOrder,
  turns,
  onSwap,
}: TranscriptListProps) {
  const list = useRef<HTMLDivElement>(null);
  const [atBottom, setAtBottom] = useState(true);
  const [limit, setLimit] = useState<number | null>(null);
  // turnOrder's length when the reader scrolled away from the bottom.
  const [leftAt, setLeftAt] = useState<number | null>(null);
  const state = { turnOrder, turns };
  let shown = shownLines(state, limit);
  if (atBottom && shown.lines.length > TRIM_ABOVE_LINES) {
    setLimit(KEEP_LINES);
    shown = shownLines(state, KEEP_LINES);
  }
  const fresh = !atBottom && leftAt !== null ? linesAfter(state, leftAt) : 0;
  const last = shown.lines.at(-1);

  useLayoutEffect(() => {
    const el = list.current;
    if (el && atBottom) el.scrollTop = el.scrollHeight;
  }, [atBottom, last?.turn_id, last?.text, shown.lines.length]);

  const onScroll = () => {
    const el = list.current;
    if (!el) return;
    const near = el.scrollHeight - el.scrollTop - el.clientHeight <= NEAR_BOTTOM_PX;
    if (near === atBottom) return;
    setAtBottom(near);
    setLeftAt(near ? null : turnOrder.length);
  };
  const jump = useCallback(() => {
    setAtBottom(true);
    setLeftAt(null);
  }, []);

  return (
    <section className="transcript" aria-label="Transcript">
      {shown.lines.length === 0 ? (
        <p className="muted small">The transcript appears here as people speak.</p>
      ) : (
        <div className="transcript-scroll" ref={list} onScroll={onScroll}>
          {shown.hidden > 0 && (
            <button
              type="button"
              className="button small ghost transcript-earlier"
              onClick={() => {
                setAtBottom(false);
                setLeftAt(turnOrder.length);
                setLimit((shown.lines.length || 0) + KEEP_LINES);
              }}
            >
              Show {Math.min(KEEP_LINES, shown.hidden)} earlier lines
            </button>
          )}
          <ol>
            {shown.lines.map((turn, i) => (
              <Line
                key={turn.turn_id}
                turn={turn}
                head={startsGroup(shown.lines[i - 1], turn)}
                onSwap={onSwap}
              />
            ))}
          </ol>
        </div>
      )}
      {!atBottom && (
        <button type="button" className="jump-latest" onClick={jump}>
          Jump to latest{fresh > 0 ? ` · ${fresh} new` : ""}
        </button>
      )}
    </section>
  );
});
