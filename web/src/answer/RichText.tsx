// Prose with its fill-ins marked.
import { splitFillIns } from "./fillIns";

export const FILL_IN_HINT = "Fill this in from your own experience";

export function RichText({ text }: { text: string }) {
  return (
    <>
      {splitFillIns(text).map((segment, index) =>
        segment.kind === "fillIn" ? (
          <mark key={index} className="fill-in" title={FILL_IN_HINT}>
            {segment.text}
          </mark>
        ) : (
          segment.text
        ),
      )}
    </>
  );
}
