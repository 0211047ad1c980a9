// "What should answers draw on?": the documents a session reads, and adding or deleting them.
import { useState } from "react";
import type { DocumentRecord } from "../api";
import { confirmDeleteDocument } from "./confirmDeleteDocument";
import { AddDocument } from "./AddDocument";
import {
  documentTitle,
  kindLabel,
  MAX_DOCUMENTS,
  sortDocuments,
  statusText,
  tickDisabled,
} from "./documentSelection";
import type { DocumentsState } from "./useDocuments";
import { FormMessage } from "../ui/FormMessage";

export const NO_DOCUMENTS =
  "No documents yet. Add your resume below, and the job description if you have it: answers then use your real background.";

export function DocumentsStep({ documents }: { documents: DocumentsState }) {
  const { docs, loadError, picked } = documents;
  const [error, setError] = useState<string | null>(null);
  const full = picked.length >= MAX_DOCUMENTS;

  const remove = async (doc: DocumentRecord) => {
    if (!(await confirmDeleteDocument(doc))) return;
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
      <FormMessage error={error} />
      {docs === null && !loadError && <p className="muted small">Loading your documents…</p>}
      <FormMessage error={loadError} />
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
      <AddDocument upload={documents.upload} paste={documents.paste} />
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
