// Past sessions, and one session's review when a session id is given: what was said, and each
// question with the answer Mirel gave.
import { api, listItems } from "../api";
import type { SessionRecord } from "../api";
import { useShell } from "../shell";
import { shortDate } from "../ui/format";
import { Spinner } from "../ui/Spinner";
import { useRequest } from "../ui/useRequest";
import { isResumable, SessionList, sessionTitle } from "./SessionList";
import { reviewedQuestions, transcriptLines } from "./sessionReview";
import { useResume } from "./useResume";
import { FormMessage } from "../ui/FormMessage";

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
  const { resuming, error, resume } = useResume();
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
      <FormMessage error={error} />
      {state.status === "failed" && <p className="muted">{state.message}</p>}
      {state.status === "done" &&
        (state.data.length === 0 ? (
          <p className="muted">No sessions yet.</p>
        ) : (
          <SessionList
            sessions={state.data}
            onOpen={(s) => shell.navigate({ name: "history", sessionId: s.id })}
            onResume={resume}
            resuming={resuming}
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
      {state.status === "done" && <SessionReview session={state.data} />}
    </>
  );
}

const TYPE_NAMES: Record<string, string> = {
  interview: "Interview",
  coding: "Coding interview",
  meeting: "Professional meeting",
  assessment: "Online assessment",
  phone: "Phone or room",
  mock: "Mock interview",
};

function SessionReview({ session }: { session: SessionRecord }) {
  const { resuming, error, resume } = useResume();
  const lines = transcriptLines(session);
  const questions = reviewedQuestions(session);
  return (
    <article className="session-review" aria-label="Session review">
      <h1>{sessionTitle(session)}</h1>
      <dl className="facts">
        {session.type && (
          <>
            <dt>Type</dt>
            <dd>{TYPE_NAMES[session.type] ?? session.type}</dd>
          </>
        )}
        {session.status && (
          <>
            <dt>Status</dt>
            <dd>{session.status === "active" ? "Running" : "Ended"}</dd>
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
      {isResumable(session) && (
        <div className="row">
          <button
            type="button"
            className="button primary small"
            disabled={resuming !== null}
            onClick={() => resume(session)}
          >
            {resuming ? "Resuming…" : "Resume"}
          </button>
        </div>
      )}
      <FormMessage error={error} />
      <section aria-labelledby="review-questions">
        <h2 id="review-questions">Questions and answers</h2>
        {questions.length === 0 ? (
          <p className="muted">No questions were detected in this session.</p>
        ) : (
          <ol className="review-questions">
            {questions.map((q) => (
              <li key={q.id} className="review-question">
                <p className="review-question-text">{q.text}</p>
                {q.answer ? (
                  <div className="review-answer">
                    {q.answer.direct
                      .split(/\n{2,}/)
                      .filter(Boolean)
                      .map((paragraph, index) => (
                        <p key={index}>{paragraph}</p>
                      ))}
                    {q.answer.points.length > 0 && (
                      <ul>
                        {q.answer.points.map((point, index) => (
                          <li key={index}>{point}</li>
                        ))}
                      </ul>
                    )}
                  </div>
                ) : (
                  <p className="muted small">No answer was given.</p>
                )}
              </li>
            ))}
          </ol>
        )}
      </section>
      <section aria-labelledby="review-transcript">
        <h2 id="review-transcript">Transcript</h2>
        {lines.length === 0 ? (
          <p className="muted">
            No transcript was kept for this session. Mirel keeps one when transcripts are on in
            Settings.
          </p>
        ) : (
          <ul className="review-transcript" aria-label="Transcript lines">
            {lines.map((line) => (
              <li key={line.id} className="review-line">
                <span className="review-line-who">
                  {line.speaker}
                  {line.at && <span className="muted"> · {line.at}</span>}
                </span>
                <span>{line.text}</span>
              </li>
            ))}
          </ul>
        )}
      </section>
    </article>
  );
}
