// The session timer ticks on its own, so the rest of the live view does not re-render every second.
import { elapsedText } from "./statusChip";
import { useElapsed } from "./useElapsed";

export function SessionTimer({
  startedAt,
  running,
}: {
  startedAt: number | null;
  running: boolean;
}) {
  const elapsed = useElapsed(startedAt, running);
  return (
    <span className="session-timer" aria-label="Session time">
      {elapsedText(elapsed)}
    </span>
  );
}
