// The setup screen's warning when the sign-in may expire during a session.

const LONGEST_SESSION_MS = 240 * 60_000;
const MARGIN_MS = 30 * 60_000;

export function durationText(ms: number): string {
  const minutes = Math.max(1, Math.round(ms / 60_000));
  if (minutes < 60) return `${minutes} ${minutes === 1 ? "minute" : "minutes"}`;
  const hours = Math.round(minutes / 60);
  if (hours < 48) return `about ${hours} ${hours === 1 ? "hour" : "hours"}`;
  return `about ${Math.round(hours / 24)} days`;
}

/** The warning to show, or null when the sign-in outlasts the longest session. */
export function signInExpiryWarning(expiryMs: number | null, nowMs: number): string | null {
  if (expiryMs === null) return null;
  const left = expiryMs - nowMs;
  if (left >= LONGEST_SESSION_MS + MARGIN_MS) return null;
  if (left <= 0) return "Your sign-in has expired. Sign in again to start a session.";
  return `Your sign-in expires in ${durationText(left)}, maybe during this session. Sign in again now so nothing interrupts it.`;
}
