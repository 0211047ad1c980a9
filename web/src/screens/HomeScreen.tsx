// Home: a greeting, ways to start, and the latest sessions.
import { api, listItems } from "../api";
import { PrivacyPrompt } from "../desktop/PrivacyPrompt";
import { WelcomeTour } from "../desktop/WelcomeTour";
import { useShell } from "../shell";
import { Spinner } from "../ui/Spinner";
import { useRequest } from "../ui/useRequest";
import { upcomingInterviews, upcomingWhen } from "../setup/upcomingInterviews";
import { SessionList } from "./SessionList";
import { useResume } from "./useResume";
import { FormMessage } from "../ui/FormMessage";

const RECENT_COUNT = 5;

function greeting(hour: number): string {
  if (hour < 12) return "Good morning";
  if (hour < 18) return "Good afternoon";
  return "Good evening";
}

export function HomeScreen() {
  const { user, shell } = useShell();
  const firstName = user?.name?.trim().split(/\s+/)[0];
  const recent = useRequest(
    user ? (signal) => api.listSessions({ signal }).then(listItems) : null,
    user?.email ?? "",
  );
  const { resuming, error: resumeError, resume } = useResume();
  const upcoming = useRequest(
    user
      ? (signal) =>
          api
            .jobTracker({ signal })
            .then((answer) => upcomingInterviews(listItems(answer), new Date()))
      : null,
    user?.email ?? "",
  );

  return (
    <main className="screen home-screen">
      <h1>
        {greeting(new Date().getHours())}
        {firstName ? `, ${firstName}` : ""}
      </h1>
      {user && <WelcomeTour onSetUp={() => shell.navigate({ name: "setup" })} />}
      <PrivacyPrompt />
      {!user && (
        <p className="notice" role="status">
          Mirel can't reach your account right now. It keeps trying and reconnects by itself.
        </p>
      )}
      <div className="tiles">
        <button
          type="button"
          className="tile primary"
          onClick={() => shell.navigate({ name: "setup", sessionType: "interview" })}
        >
          <span className="tile-title">Interview</span>
          <span className="tile-text">Live answers while you talk</span>
        </button>
        <button
          type="button"
          className="tile"
          onClick={() => shell.navigate({ name: "setup", sessionType: "meeting" })}
        >
          <span className="tile-title">Meeting</span>
          <span className="tile-text">Notes and replies for any call</span>
        </button>
        <button
          type="button"
          className="tile"
          onClick={() => shell.navigate({ name: "documents" })}
        >
          <span className="tile-title">Documents</span>
          <span className="tile-text">Résumé and notes Mirel draws on</span>
        </button>
      </div>
      {upcoming.state.status === "done" && upcoming.state.data.length > 0 && (
        <section className="home-upcoming" aria-labelledby="upcoming-heading">
          <div className="section-head">
            <h2 id="upcoming-heading">Upcoming interviews</h2>
          </div>
          <ul className="list">
            {upcoming.state.data.map((item) => (
              <li key={item.id} className="list-row">
                <div>
                  <span className="list-title">
                    {item.company} · {item.title}
                  </span>
                  <span className="list-meta">{upcomingWhen(item)}</span>
                </div>
                <button
                  type="button"
                  className="button small"
                  aria-label={`Set up ${item.company} · ${item.title}`}
                  onClick={() =>
                    shell.navigate({ name: "setup", sessionType: "interview", jobId: item.id })
                  }
                >
                  Set up
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      {user && (
        <section aria-labelledby="recent-heading">
          <div className="section-head">
            <h2 id="recent-heading">Recent sessions</h2>
            <button
              type="button"
              className="button link"
              onClick={() => shell.navigate({ name: "history" })}
            >
              All sessions
            </button>
          </div>
          {recent.state.status === "loading" && <Spinner small />}
          <FormMessage error={resumeError} />
          {recent.state.status === "failed" && <p className="muted">{recent.state.message}</p>}
          {recent.state.status === "done" &&
            (recent.state.data.length === 0 ? (
              <p className="muted">No sessions yet. Your first one will show up here.</p>
            ) : (
              <SessionList
                sessions={recent.state.data.slice(0, RECENT_COUNT)}
                onOpen={(s) => shell.navigate({ name: "history", sessionId: s.id })}
                onResume={resume}
                resuming={resuming}
              />
            ))}
        </section>
      )}
    </main>
  );
}
