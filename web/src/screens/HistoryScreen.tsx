// Past sessions, and one session's details when a session id is given.
import { api, listItems } from "../api";
import type { SessionRecord } from "../api";
import { useShell } from "../shell";
import { shortDate } from "../ui/format";
import { Spinner } from "../ui/Spinner";
import { useRequest } from "../ui/useRequest";
import { SessionList, sessionTitle } from "./SessionList";

export function HistoryScreen({ sessionId }: { sessionId?: string }) {
  const { user } = useShell();
  return (
    <main className="screen history-screen">
      {sessionId ? <SessionDetails id={sessionId} /> : <AllSessions known={user !== null} />}
    </main>
  );
}

function AllSessions({ known }: { known: boolean }) {
  const { shell } = useShell();
  const { state } = useRequest(
    known ? (signal) => api.listSessions({ signal }).then(listItems) : null,
    String(known),
  );
  return (
    <>
      <h1>History</h1>
      {!known && (
        <p className="muted">Your sessions show up here once Mirel reaches your account.</p>
      )}
      {known && state.status === "loading" && <Spinner small />}
      {state.status === "failed" && <p className="muted">{state.message}</p>}
      {state.status === "done" &&
        (state.data.length === 0 ? (
          <p className="muted">No sessions yet.</p>
        ) : (
          <SessionList
            sessions={state.data}
            onOpen={(s) => shell.navigate({ name: "history", sessionId: s.id })}
          />
        ))}
    </>
  );
}

function SessionDetails({ id }: { id: string }) {
  const { shell } = useShell();
  const { state } = useRequest((signal) => api.getSession(id, { signal }), id);
  return (
    <>
      <button
        type="button"
        className="button link"
        onClick={() => shell.navigate({ name: "history" })}
      >
        ← All sessions
      </button>
      {state.status === "loading" && <Spinner small />}
      {state.status === "failed" && <p className="muted">{state.message}</p>}
      {state.status === "done" && <SessionSummary session={state.data} />}
    </>
  );
}

function SessionSummary({ session }: { session: SessionRecord }) {
  return (
    <>
      <h1>{sessionTitle(session)}</h1>
      <dl className="facts">
        {session.status && (
          <>
            <dt>Status</dt>
            <dd>{session.status}</dd>
          </>
        )}
        {session.created_at && (
          <>
            <dt>Started</dt>
            <dd>{shortDate(session.created_at)}</dd>
          </>
        )}
        {session.ended_at && (
          <>
            <dt>Ended</dt>
            <dd>{shortDate(session.ended_at)}</dd>
          </>
        )}
      </dl>
    </>
  );
}
