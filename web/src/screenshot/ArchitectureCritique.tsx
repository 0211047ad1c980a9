// "Critique architecture / diagram": notes, a file or a capture of the screen go to the service,
// which answers with a Defense Card to have ready before explaining the design.
import { useRef, useState, type DragEvent, type ReactNode } from "react";
import { api } from "../api";
import { errorText } from "../ui/errorText";
import { invoke } from "../bridge";
import {
  CAPTURE_NAME,
  CRITIQUE_FAILED,
  DEFENSE_EXTENSIONS,
  MAX_DEFENSE_BYTES,
  TOO_LARGE,
  canBuild,
  notesLimit,
  readDefenseCard,
  type DefenseCard,
} from "./defenseRequest";
import { failureText, pngBlob, type ScreenshotResult } from "./types";
import { FormMessage } from "../ui/FormMessage";

const SECTIONS: Array<[keyof Omit<DefenseCard, "follow_ups">, string]> = [
  ["spofs", "Single points of failure"],
  ["bottlenecks", "Scaling & data flow bottlenecks"],
  ["trade_offs", "Trade-offs to mention proactively"],
];

export function ArchitectureCritique({ sessionId }: { sessionId: string }): ReactNode {
  const [notes, setNotes] = useState("");
  const [file, setFile] = useState<File | null>(null);
  const [dragging, setDragging] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [card, setCard] = useState<DefenseCard | null>(null);
  const picker = useRef<HTMLInputElement>(null);
  const limit = notesLimit(file !== null);

  const run = async (work: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      setCard(readDefenseCard(await work()));
    } catch (failure) {
      setError(errorText(failure, CRITIQUE_FAILED));
    } finally {
      setBusy(false);
    }
  };

  const sendFile = (chosen: File) => {
    if (chosen.size > MAX_DEFENSE_BYTES) {
      setError(TOO_LARGE);
      return;
    }
    void run(() => api.defenseFile(sessionId, chosen, notes.slice(0, limit).trim()));
  };

  const build = () => {
    if (!canBuild(busy, file !== null, notes)) return;
    if (file) sendFile(file);
    else void run(() => api.defenseNotes(sessionId, notes.trim()));
  };

  const captureDiagram = () => {
    void run(async () => {
      let shot: ScreenshotResult;
      try {
        shot = await invoke<ScreenshotResult>("capture_screen");
      } catch (failure) {
        throw new Error(failureText(failure));
      }
      const png = new File([pngBlob(shot.pngBase64)], CAPTURE_NAME, { type: "image/png" });
      if (png.size > MAX_DEFENSE_BYTES) throw new Error(TOO_LARGE);
      return api.defenseFile(sessionId, png, notes.slice(0, NOTES_LIMIT_FOR_CAPTURE).trim());
    });
  };

  const choose = (chosen: File | null | undefined) => {
    setError(null);
    if (!chosen) return;
    if (chosen.size > MAX_DEFENSE_BYTES) {
      setError(TOO_LARGE);
      return;
    }
    setFile(chosen);
  };

  const onDrop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    choose(event.dataTransfer.files[0]);
  };

  return (
    <details className="critique">
      <summary>Critique architecture / diagram</summary>
      <p className="critique-lead">Get a Defense Card before you explain the design.</p>
      <label className="field">
        <span>Architecture notes</span>
        <textarea
          rows={4}
          value={notes}
          maxLength={limit}
          placeholder="Describe the services, data flow, traffic assumptions and failure handling."
          onChange={(event) => setNotes(event.target.value)}
        />
      </label>
      <div
        className={`drop-zone${dragging ? " dragging" : ""}`}
        role="button"
        tabIndex={0}
        onClick={() => picker.current?.click()}
        onKeyDown={(event) => {
          if (event.key === "Enter" || event.key === " ") {
            event.preventDefault();
            picker.current?.click();
          }
        }}
        onDragOver={(event) => {
          event.preventDefault();
          setDragging(true);
        }}
        onDragLeave={() => setDragging(false)}
        onDrop={onDrop}
      >
        <strong>
          {dragging ? "Drop it here" : file ? file.name : "Drop a file here, or click to choose"}
        </strong>
        <span className="muted">Diagram or code file: PNG, JPEG, PDF, DOCX, or text; max 5 MB</span>
        <input
          ref={picker}
          type="file"
          hidden
          accept={DEFENSE_EXTENSIONS.join(",")}
          onChange={(event) => {
            choose(event.target.files?.[0]);
            event.target.value = "";
          }}
        />
      </div>
      <div className="row wrap">
        <button
          type="button"
          className="button primary small"
          disabled={!canBuild(busy, file !== null, notes)}
          onClick={build}
        >
          {busy ? "Reviewing…" : "Build Defense Card"}
        </button>
        <button type="button" className="button small" disabled={busy} onClick={captureDiagram}>
          Capture diagram
        </button>
        {file && (
          <button
            type="button"
            className="button small ghost"
            disabled={busy}
            onClick={() => setFile(null)}
          >
            Remove file
          </button>
        )}
      </div>
      <FormMessage error={error} />
      {card && <DefenseCardView card={card} />}
    </details>
  );
}

// A capture goes with the notes the way a chosen file does.
const NOTES_LIMIT_FOR_CAPTURE = notesLimit(true);

function DefenseCardView({ card }: { card: DefenseCard }) {
  return (
    <section className="defense-card" aria-label="Defense Card">
      <h3>Defense Card</h3>
      {SECTIONS.map(([key, title]) =>
        card[key].length ? (
          <div key={key}>
            <h4>{title}</h4>
            <ul>
              {card[key].map((text) => (
                <li key={text}>{text}</li>
              ))}
            </ul>
          </div>
        ) : null,
      )}
      {card.follow_ups.length > 0 && (
        <div>
          <h4>Three likely follow-up questions</h4>
          <ol>
            {card.follow_ups.map((item) => (
              <li key={item.question}>
                <strong>{item.question}</strong>
                {item.answer && <p>{item.answer}</p>}
              </li>
            ))}
          </ol>
        </div>
      )}
    </section>
  );
}
