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

const STATUS_TEXT: Record<string, string> = { active: "Running", ended: "Ended" };

/** A session that has not ended can be taken up again. */
export const isResumable = (session: SessionRecord) => session.status === "active";

export function SessionList({
  sessions,
  onOpen,
  onResume,
  resuming,
}: {
  sessions: SessionRecord[];
  onOpen: (session: SessionRecord) => void;
  onResume?: (session: SessionRecord) => void;
  /** The id of the session being resumed. */
  resuming?: string | null;
}) {
  return (
    <ul className="list">
      {sessions.map((session) => (
        <li key={session.id} className="session-row">
          <button type="button" className="list-item" onClick={() => onOpen(session)}>
            <span className="list-title">{sessionTitle(session)}</span>
            <span className="list-meta">
              {[shortDate(session.created_at), STATUS_TEXT[session.status ?? ""] ?? session.status]
                .filter(Boolean)
                .join(" · ")}
            </span>
          </button>
          {onResume && isResumable(session) && (
            <button
              type="button"
              className="button small"
              disabled={Boolean(resuming)}
              onClick={() => onResume(session)}
            >
              {resuming === session.id ? "Resuming…" : "Resume"}
            </button>
          )}
        </li>
      ))}
    </ul>
  );
}
