// A text block that may still be growing.
import { useState } from "react";
import { RichText } from "./RichText";
import { advanceStream, startStream } from "./streamingText";

export function StreamingText({ text, streaming }: { text: string; streaming: boolean }) {
  const [view, setView] = useState(() => startStream(text));
  if (view.full !== text) setView(advanceStream(view, text));
  if (!streaming) return <RichText text={text} />;
  const current = view.full === text ? view : advanceStream(view, text);
  return (
    <>
      <RichText text={current.settled} />
      {current.pieces.map((piece) => (
        <span key={piece.at} className="stream-piece">
          {piece.text}
        </span>
      ))}
    </>
  );
}
