// The transcript fields the speaking aids read. Structural, so the live state's turn records
// can be passed in directly.

export interface TurnLike {
  speaker: string;
  text: string;
  echo?: boolean | null;
  start_ms?: number | null;
  end_ms?: number | null;
}

export function isUserSpeech(turn: TurnLike): boolean {
  return turn.speaker === "candidate" && !turn.echo;
}

/** What the user has said since an answer started (`spoken_from` turns into the transcript). */
export function spokenTextSince(turns: readonly TurnLike[], spokenFrom: number): string {
  return turns
    .slice(Math.max(0, spokenFrom))
    .filter(isUserSpeech)
    .map((turn) => turn.text.trim())
    .filter(Boolean)
    .join(" ");
}
