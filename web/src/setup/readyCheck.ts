// The ready check: local checks, the network probe, then the service's own checks; what the
// summary says and which items block the start.
import type { ListenFacts } from "./listenFacts";

export type CheckStatus = "ok" | "warn" | "fail";

export interface CheckItem {
  id: string;
  label: string;
  status: CheckStatus;
  severity?: "blocker";
  detail: string;
  fix?: string;
}

export const SLOW_PROBE_MS = 800;

export function localChecks(input: {
  listen: ListenFacts;
  resumePicked: boolean;
  jobPostPicked: boolean;
}): CheckItem[] {
  const { listen } = input;
  const items: CheckItem[] = [
    listen.micName
      ? { id: "microphone", label: "Microphone", status: "ok", detail: listen.micName }
      : {
          id: "microphone",
          label: "Microphone",
          status: "fail",
          severity: "blocker",
          detail: "No microphone found.",
          fix: "Plug one in, or allow microphone access in Windows Settings → Privacy & security → Microphone.",
        },
  ];
  const interviewer = { id: "interviewer", label: "Interviewer audio" } as const;
  if (!listen.hearsOther) {
    items.push({
      ...interviewer,
      status: "ok",
      detail: "Not used: this session listens through your microphone.",
    });
  } else if (!listen.otherOn) {
    items.push({
      ...interviewer,
      status: "warn",
      detail: "Off — Mirel only hears your microphone.",
      fix: "Turn on interviewer audio below so Mirel can tell who's speaking.",
    });
  } else if (listen.silentApp) {
    items.push({
      ...interviewer,
      status: "warn",
      detail: listen.silentApp,
      fix: "Pick the app your interview is in under Listen to.",
    });
  } else {
    items.push({ ...interviewer, status: "ok", detail: listen.capturing });
  }
  items.push(
    input.resumePicked
      ? { id: "resume", label: "Resume", status: "ok", detail: "Selected." }
      : {
          id: "resume",
          label: "Resume",
          status: "warn",
          detail: "None selected.",
          fix: "Add or tick your resume below so answers use your real background.",
        },
    input.jobPostPicked
      ? { id: "job_description", label: "Job description", status: "ok", detail: "Selected." }
      : {
          id: "job_description",
          label: "Job description",
          status: "warn",
          detail: "None selected.",
          fix: "Optional: add the job description so answers fit the role.",
        },
  );
  return items;
}

/** The network probe's item: unreachable (null) blocks, slow warns. */
export function probeItem(ms: number | null): CheckItem {
  if (ms === null)
    return {
      id: "network",
      label: "Network",
      status: "fail",
      severity: "blocker",
      detail: "Can't reach the Mirel server.",
      fix: "Check your internet connection (the server may also be waking up — re-check in 30 s).",
    };
  const rounded = Math.round(ms);
  if (rounded > SLOW_PROBE_MS)
    return {
      id: "network",
      label: "Network",
      status: "warn",
      detail: `${rounded} ms to the Mirel server (slow).`,
      fix: "Answers may arrive late. A wired connection or closing downloads helps.",
    };
  return {
    id: "network",
    label: "Network",
    status: "ok",
    detail: `${rounded} ms to the Mirel server.`,
  };
}

/** A probe that has not answered by then counts as unreachable. */
export const PROBE_TIMEOUT_MS = 10_000;

/** GET `/health` without caching; the time it took, or null on failure or a non-2xx answer. */
export async function probeServer(
  baseUrl: string,
  fetcher: typeof fetch = fetch,
  now: () => number = () => performance.now(),
): Promise<number | null> {
  const started = now();
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), PROBE_TIMEOUT_MS);
  try {
    const response = await fetcher(`${baseUrl}/health`, {
      cache: "no-store",
      signal: controller.signal,
    });
    return response.ok ? now() - started : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

const STATUSES: readonly string[] = ["ok", "warn", "fail"];

/** The service's checks, keeping only well-formed ones. */
export function serviceItems(checks: unknown): CheckItem[] {
  if (!Array.isArray(checks)) return [];
  return checks.flatMap((raw): CheckItem[] => {
    if (typeof raw !== "object" || raw === null) return [];
    const c = raw as Record<string, unknown>;
    if (typeof c.label !== "string" || !STATUSES.includes(String(c.status))) return [];
    return [
      {
        id: typeof c.id === "string" ? c.id : c.label,
        label: c.label,
        status: c.status as CheckStatus,
        ...(c.severity === "blocker" ? { severity: "blocker" as const } : {}),
        detail: typeof c.detail === "string" ? c.detail : "",
        ...(typeof c.fix === "string" && c.fix ? { fix: c.fix } : {}),
      },
    ];
  });
}

export function serviceFailureItem(message: string | null): CheckItem {
  return {
    id: "service",
    label: "Mirel server",
    status: "fail",
    detail: message || "Checks unavailable.",
    fix: "Re-check in a moment.",
  };
}

export const blockers = (items: readonly CheckItem[]) =>
  items.filter((i) => i.status === "fail" && i.severity === "blocker");

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

export function checkSummary(items: readonly CheckItem[], checking: boolean): string {
  if (checking) return "Checking…";
  const problems = items.filter((i) => i.status === "fail").length;
  if (problems) return `${plural(problems, "problem", "problems")} to fix`;
  const tips = items.filter((i) => i.status === "warn").length;
  if (tips) return `Ready · ${plural(tips, "tip", "tips")}`;
  return "All set";
}

export function startLabel(input: {
  starting: boolean;
  installing: boolean;
  blockerCount: number;
}): string {
  if (input.installing) return "Restarting to update…";
  if (input.starting) return "Starting…";
  if (input.blockerCount)
    return `Fix ${plural(input.blockerCount, "problem", "problems")} to start`;
  return "Start Session";
}

/** The body of "Start with problems?". */
export function startAnywayBody(items: readonly CheckItem[]): string {
  return (
    items.map((i) => `${i.label}: ${i.detail}`).join(" ") +
    " The session may not hear or answer you — only continue if you're sure the check is wrong."
  );
}
