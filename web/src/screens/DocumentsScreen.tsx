// Documents the service draws on in sessions: the list with each one's kind and state, adding a
// file or pasted text, and deleting.
import { useState } from "react";
import type { DocumentRecord } from "../api";
import { confirmDeleteDocument } from "../setup/confirmDeleteDocument";
import { AddDocument } from "../setup/AddDocument";
import { documentTitle, kindLabel, sortDocuments, statusText } from "../setup/documentSelection";
import { useDocuments } from "../setup/useDocuments";
import { useShell } from "../shell";
import { shortDate } from "../ui/format";
import { FormMessage } from "../ui/FormMessage";
import { Spinner } from "../ui/Spinner";

export function DocumentsScreen() {
  const { user } = useShell();
  return (
    <main className="screen documents-screen">
      <h1>Documents</h1>
      {user ? (
        <DocumentList />
      ) : (
        <p className="muted">Documents show up here once Mirel reaches your account.</p>
      )}
    </main>
  );
}

function DocumentList() {
  const documents = useDocuments();
  const { docs, loadError } = documents;
  const [error, setError] = useState<string | null>(null);

  const remove = async (doc: DocumentRecord) => {
    if (!(await confirmDeleteDocument(doc))) return;
    setError(await documents.remove(doc));
  };

  return (
    <>
      <p className="muted">
        Sessions draw on these: tick the ones a session should read when you set it up.
      </p>
      <FormMessage error={error ?? loadError} />
      {docs === null && !loadError && <Spinner small />}
      {docs !== null && docs.length === 0 && (
        <p className="muted">
          No documents yet. Add your resume, and the job description if you have it: answers then
          use your real background.
        </p>
      )}
      {docs !== null && docs.length > 0 && (
        <ul className="list">
          {sortDocuments(docs).map((doc) => (
            <li key={doc.id} className="list-row">
              <div>
                <span className="list-title">{documentTitle(doc)}</span>
                <span className="list-meta">
                  {[kindLabel(doc.kind), statusText(doc), shortDate(doc.created_at)]
                    .filter(Boolean)
                    .join(" · ")}
                </span>
              </div>
              <button
                type="button"
                className="button ghost small"
                aria-label={`Delete ${documentTitle(doc)}`}
                onClick={() => void remove(doc)}
              >
                Delete
              </button>
            </li>
          ))}
        </ul>
      )}
      <section className="documents-add" aria-label="Add a document">
        <AddDocument upload={documents.upload} paste={documents.paste} />
      </section>
    </>
  );
}
