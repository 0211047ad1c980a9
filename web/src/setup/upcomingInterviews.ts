// "Upcoming interviews": the tracked applications in interviewing, dated ones in the next two
// weeks first (earliest first), then those without a date (latest status change first).
import type { TrackedApplication } from "../api";

export const UPCOMING_MAX = 5;
const DAY_MS = 24 * 60 * 60 * 1000;
export const UPCOMING_DAYS = 14;

const ms = (value: string | null | undefined) => {
  const n = Date.parse(value ?? "");
  return Number.isNaN(n) ? null : n;
};

export function upcomingInterviews(
  items: readonly TrackedApplication[],
  now: Date,
): TrackedApplication[] {
  const today = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  const last = today + (UPCOMING_DAYS + 1) * DAY_MS;
  const interviewing = items.filter((i) => i.status === "interviewing");
  const dated = interviewing
    .filter((i) => {
      const at = ms(i.next_round?.starts_at);
      return at !== null && at >= today && at < last;
    })
    .sort((a, b) => ms(a.next_round!.starts_at)! - ms(b.next_round!.starts_at)!);
  const undated = interviewing
    .filter((i) => ms(i.next_round?.starts_at) === null)
    .sort((a, b) => (ms(b.status_changed_at) ?? 0) - (ms(a.status_changed_at) ?? 0));
  return [...dated, ...undated].slice(0, UPCOMING_MAX);
}

/** "Thu 17 Dec, 15:00 · Technical interview", or "Interviewing · no date yet". */
export function upcomingWhen(item: TrackedApplication): string {
  const at = ms(item.next_round?.starts_at);
  if (at === null) return "Interviewing · no date yet";
  const when = new Date(at).toLocaleString(undefined, {
    weekday: "short",
    day: "numeric",
    month: "short",
    hour: "2-digit",
    minute: "2-digit",
  });
  return item.next_round?.label ? `${when} · ${item.next_round.label}` : when;
}

/** Minutes ahead of UTC, as the service's `tz_offset` wants it. */
export const tzOffset = (now: Date = new Date()) => -now.getTimezoneOffset();
