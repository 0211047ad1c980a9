// The part of an answer worth reading aloud: the direct answer and the talking points.
import { replaceFillIns } from "../fillIns";

const MARKDOWN_LINK = /\[([^\]\n]+)\]\((?:[^)\s]+)\)/g;

function readablePiece(text: string): string {
  // Links go first so that their bracketed text is not taken for a fill-in.
  const piece = replaceFillIns(text.replace(MARKDOWN_LINK, "$1"), "…")
    .replace(/`/g, "")
    .replace(/[ \t]+/g, " ")
    .replace(/ *\n */g, "\n")
    .trim();
  if (piece === "") return "";
  return /[.!?]$/.test(piece) ? piece : `${piece}.`;
}

export function readableText(directAnswer: string, talkingPoints: readonly string[]): string {
  return [directAnswer, ...talkingPoints].map(readablePiece).filter(Boolean).join(" ");
}
