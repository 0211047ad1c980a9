// Documents the service draws on in sessions. Adding them happens on the setup screen.
import { useState } from "react";
import { api, errorMessage, listItems } from "../api";
import type { DocumentRecord } from "../api";
import { useShell } from "../shell";
import { confirmAction } from "../ui/confirm";
import { shortDate } from "../ui/format";
import { FormMessage } from "../ui/FormMessage";
import { Spinner } from "../ui/Spinner";
import { useRequest } from "../ui/useRequest";

const documentName = (doc: DocumentRecord) => doc.title ?? doc.name ?? "Untitled document";

export function DocumentsScreen() {
  const { user } = useShell();
  const { state, reload } = useRequest(
    user ? (signal) => api.listDocuments({ signal }).then(listItems) : null,
    user?.email ?? "",
  );
  const [error, setError] = useState<string | null>(null);

  const remove = async (doc: DocumentRecord) => {
    const confirmed = await confirmAction({
      title: `Delete “${documentName(doc)}”?`,
      body: "Sessions stop using it. This can't be undone.",
      confirmLabel: "Delete",
      danger: true,
    });
    if (!confirmed) return;
    setError(null);
    try {
      await api.deleteDocument(doc.id);
      reload();
    } catch (failure) {
      setError(errorMessage(failure, "Couldn't delete the document."));
    }
  };

  return (
    <main className="screen documents-screen">
      <h1>Documents</h1>
      {!user && <p className="muted">Documents show up here once Mirel reaches your account.</p>}
      <FormMessage error={error} />
      {user && state.status === "loading" && <Spinner small />}
      {state.status === "failed" && <p className="muted">{state.message}</p>}
      {state.status === "done" &&
        (state.data.length === 0 ? (
          <p className="muted">No documents yet. Add your résumé when you set up a session.</p>
        ) : (
          <ul className="list">
            {state.data.map((doc) => (
              <li key={doc.id} className="list-row">
                <div>
                  <span className="list-title">{documentName(doc)}</span>
                  <span className="list-meta">
                    {[doc.kind, shortDate(doc.created_at)].filter(Boolean).join(" · ")}
                  </span>
                </div>
                <button
                  type="button"
                  className="button ghost small"
                  aria-label={`Delete ${documentName(doc)}`}
                  onClick={() => void remove(doc)}
                >
                  Delete
                </button>
              </li>
            ))}
          </ul>
        ))}
    </main>
  );
}
