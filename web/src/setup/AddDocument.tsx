// "Add": a kind, then a file to upload or text to paste. Failures are shown under it.
import { useId, useRef, useState } from "react";
import { defaultTitle, DOCUMENT_KINDS, FILE_TYPES, MIN_TEXT_CHARS } from "./documentSelection";
import type { DocumentsState } from "./useDocuments";
import { FormMessage } from "../ui/FormMessage";

export function AddDocument(props: Pick<DocumentsState, "upload" | "paste">) {
  const id = useId();
  const [kind, setKind] = useState<string>("resume");
  const [pasting, setPasting] = useState(false);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const [title, setTitle] = useState("");
  const [text, setText] = useState("");
  const fileInput = useRef<HTMLInputElement>(null);

  const upload = async (file: File | undefined) => {
    if (!file) return;
    setBusy(true);
    setMessage(null);
    setMessage(await props.upload(file, kind));
    setBusy(false);
    if (fileInput.current) fileInput.current.value = "";
  };

  const save = async () => {
    setBusy(true);
    setMessage(null);
    const failure = await props.paste(title.trim() || defaultTitle(kind), kind, text);
    setMessage(failure);
    setBusy(false);
    if (!failure) {
      setTitle("");
      setText("");
    }
  };

  return (
    <div className="add-document">
      <div className="row wrap add-document-head">
        <span className="choice-title">Add</span>
        <label className="visually-hidden" htmlFor={`${id}-kind`}>
          Kind of document
        </label>
        <select id={`${id}-kind`} value={kind} onChange={(e) => setKind(e.target.value)}>
          {DOCUMENT_KINDS.map((k) => (
            <option key={k.value} value={k.value}>
              {k.label}
            </option>
          ))}
        </select>
        <input
          ref={fileInput}
          type="file"
          className="visually-hidden"
          tabIndex={-1}
          aria-label="Document file"
          accept={FILE_TYPES.join(",")}
          disabled={busy}
          onChange={(event) => void upload(event.target.files?.[0])}
        />
        <button
          type="button"
          className="button"
          disabled={busy}
          onClick={() => fileInput.current?.click()}
        >
          {busy && !pasting ? "Uploading…" : "Upload a file"}
        </button>
        <button
          type="button"
          className={pasting ? "button selected" : "button"}
          aria-expanded={pasting}
          onClick={() => setPasting(!pasting)}
        >
          Paste text
        </button>
      </div>
      <p className="muted small">PDF, DOCX, TXT or MD, up to 10 MB</p>
      {pasting && (
        <div className="add-document-text">
          <div className="field">
            <label htmlFor={`${id}-title`}>Title (optional)</label>
            <input
              id={`${id}-title`}
              value={title}
              maxLength={200}
              placeholder={defaultTitle(kind)}
              onChange={(e) => setTitle(e.target.value)}
            />
          </div>
          <label className="visually-hidden" htmlFor={`${id}-text`}>
            Text to save
          </label>
          <textarea
            id={`${id}-text`}
            rows={5}
            value={text}
            placeholder="Paste the job description, your resume text, or notes…"
            onChange={(e) => setText(e.target.value)}
          />
          <button
            type="button"
            className="button"
            disabled={busy || text.length < MIN_TEXT_CHARS}
            onClick={() => void save()}
          >
            Save
          </button>
        </div>
      )}
      <FormMessage error={message} />
    </div>
  );
}
