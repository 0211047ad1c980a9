// A streaming text block is shown as a settled part plus the last few pieces that arrived, so
// only the newest words fade in. Older pieces merge into the settled part.

export const MAX_PIECES = 6;

export interface StreamPiece {
  /** Offset of the piece in the full text: a stable key, so each piece animates once. */
  at: number;
  text: string;
}

export interface StreamView {
  full: string;
  settled: string;
  pieces: readonly StreamPiece[];
}

export function startStream(text: string): StreamView {
  return { full: text, settled: text, pieces: [] };
}

export function advanceStream(view: StreamView, text: string): StreamView {
  if (text === view.full) return view;
  if (!text.startsWith(view.full)) return startStream(text);
  const pieces = [...view.pieces, { at: view.full.length, text: text.slice(view.full.length) }];
  const overflow = pieces.length - MAX_PIECES;
  if (overflow <= 0) return { full: text, settled: view.settled, pieces };
  const merged = pieces
    .slice(0, overflow)
    .map((piece) => piece.text)
    .join("");
  return { full: text, settled: view.settled + merged, pieces: pieces.slice(overflow) };
}
