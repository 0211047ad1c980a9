// A list of past sessions; each opens its review in History.
import type { SessionRecord } from "../api";
import { shortDate } from "../ui/format";

export function sessionTitle(session: SessionRecord): string {
  if (session.title) return session.title;
  const about = [session.role, session.company].filter(Boolean).join(" at ");
  if (about) return about;
  const type = session.type ?? "Session";
  return type.charAt(0).toUpperCase() + type.slice(1).replace(/_/g, " ");
}

export function SessionList({
  sessions,
  onOpen,
}: {
  sessions: SessionRecord[];
  onOpen: (session: SessionRecord) => void;
}) {
  return (
    <ul className="list">
      {sessions.map((session) => (
        <li key={session.id}>
          <button type="button" className="list-item" onClick={() => onOpen(session)}>
            <span className="list-title">{sessionTitle(session)}</span>
            <span className="list-meta">
              {[shortDate(session.created_at), session.status].filter(Boolean).join(" · ")}
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}
