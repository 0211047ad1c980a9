// "Upcoming interviews" from the job tracker, and the card of the one loaded.
import type { InterviewContext, TrackedApplication } from "../api";
import { upcomingWhen } from "./upcomingInterviews";
import { FormMessage } from "../ui/FormMessage";

export function UpcomingInterviews(props: {
  items: TrackedApplication[];
  loadingId: string | null;
  error: string | null;
  onUse: (item: TrackedApplication) => void;
}) {
  if (!props.items.length && !props.error) return null;
  return (
    <div className="upcoming">
      <h3 className="choice-group-title">Upcoming interviews</h3>
      <p className="muted small">
        From your job tracker: a session for one starts from its job post and the resume you sent.
      </p>
      <ul className="upcoming-list">
        {props.items.map((item) => (
          <li key={item.id} className="upcoming-row">
            <span className="document-pick-text">
              <span className="list-title">
                {item.company} · {item.title}
              </span>
              <span className="list-meta">{upcomingWhen(item)}</span>
            </span>
            <button
              type="button"
              className="button small"
              disabled={props.loadingId !== null}
              aria-label={`Use ${item.company} · ${item.title}`}
              onClick={() => props.onUse(item)}
            >
              {props.loadingId === item.id ? "Loading…" : "Use"}
            </button>
          </li>
        ))}
      </ul>
      <FormMessage error={props.error} />
    </div>
  );
}

export function LoadedInterview(props: { context: InterviewContext; onDrop: () => void }) {
  const { context } = props;
  const name = context.round_label || context.role || context.title;
  const loaded = context.loaded?.length ? context.loaded.join(" and ") : "the job post";
  return (
    <div className="loaded-interview card" role="status">
      <p className="list-title">{context.company ? `${context.company} · ${name}` : name}</p>
      <p className="small">Loaded: {loaded}.</p>
      {context.notes && <p className="muted small">{context.notes}</p>}
      <button type="button" className="button link" onClick={props.onDrop}>
        Don't use this interview
      </button>
    </div>
  );
}
