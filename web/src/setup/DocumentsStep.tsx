// "What should answers draw on?": the documents a session reads, and adding or deleting them.
import { useId, useRef, useState } from "react";
import type { DocumentRecord } from "../api";
import { confirmAction } from "../ui/confirm";
import {
  defaultTitle,
  DOCUMENT_KINDS,
  documentTitle,
  FILE_TYPES,
  kindLabel,
  MAX_DOCUMENTS,
  MIN_TEXT_CHARS,
  sortDocuments,
  statusText,
  tickDisabled,
} from "./documentSelection";
import type { DocumentsState } from "./useDocuments";

export const NO_DOCUMENTS =
  "No documents yet. Add your resume below, and the job description if you have it: answers then use your real background.";

export function DocumentsStep({ documents }: { documents: DocumentsState }) {
  const { docs, loadError, picked } = documents;
  const [error, setError] = useState<string | null>(null);
  const full = picked.length >= MAX_DOCUMENTS;

  const remove = async (doc: DocumentRecord) => {
    const confirmed = await confirmAction({
      title: `Delete “${documentTitle(doc)}”?`,
      body: "It's removed from Documents too, with the facts Mirel read from it.",
      confirmLabel: "Delete",
      danger: true,
    });
    if (!confirmed) return;
    setError(await documents.remove(doc));
  };

  return (
    <section className="setup-step" id="setup-step-documents" aria-labelledby="step-documents">
      <h2 id="step-documents">What should answers draw on?</h2>
      <p className="muted small">Your resume and the job post make answers specific to you.</p>
      <p className="small documents-limit">
        A session reads up to 20 documents, so answers stay about this job. Tick your resume and
        this job's post; leave the rest. <strong>{picked.length} of 20 picked</strong>
      </p>
      {full && <p className="notice">That's 20: untick one to use another.</p>}
      {error && (
        <p className="form-error" role="alert">
          {error}
        </p>
      )}
      {docs === null && !loadError && <p className="muted small">Loading your documents…</p>}
      {loadError && (
        <p className="form-error" role="alert">
          {loadError}
        </p>
      )}
      {docs !== null && docs.length === 0 && <p className="muted small">{NO_DOCUMENTS}</p>}
      {docs !== null && docs.length > 0 && (
        <ul className="document-picks">
          {sortDocuments(docs).map((doc) => (
            <DocumentRow
              key={doc.id}
              doc={doc}
              checked={picked.includes(doc.id)}
              disabled={tickDisabled(picked, doc)}
              onToggle={(on) => documents.toggle(doc, on)}
              onDelete={() => void remove(doc)}
            />
          ))}
        </ul>
      )}
      <AddDocument documents={documents} />
    </section>
  );
}

function DocumentRow(props: {
  doc: DocumentRecord;
  checked: boolean;
  disabled: boolean;
  onToggle: (on: boolean) => void;
  onDelete: () => void;
}) {
  const { doc } = props;
  const title = documentTitle(doc);
  const status = statusText(doc);
  return (
    <li className={props.checked ? "document-pick checked" : "document-pick"}>
      <label className="document-pick-label">
        <input
          type="checkbox"
          aria-label={`Use ${title}`}
          checked={props.checked}
          disabled={props.disabled}
          onChange={(event) => props.onToggle(event.target.checked)}
        />
        <span className="document-pick-text">
          <span className="list-title">{title}</span>
          <span className="list-meta">
            {kindLabel(doc.kind)} ·{" "}
            <span className={`document-status ${doc.status === "ready" ? "ready" : ""}`}>
              {status}
            </span>
          </span>
        </span>
      </label>
      <button
        type="button"
        className="button ghost small"
        aria-label={`Delete ${title}`}
        onClick={props.onDelete}
      >
        Delete
      </button>
    </li>
  );
}

function AddDocument({ documents }: { documents: DocumentsState }) {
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
    setMessage(await documents.upload(file, kind));
    setBusy(false);
    if (fileInput.current) fileInput.current.value = "";
  };

  const save = async () => {
    setBusy(true);
    setMessage(null);
    const failure = await documents.paste(title.trim() || defaultTitle(kind), kind, text);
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
      {message && (
        <p className="form-error" role="alert">
          {message}
        </p>
      )}
    </div>
  );
}
