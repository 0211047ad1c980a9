// How long a request may take before it is abandoned.

export const DEFAULT_TIMEOUT_MS = 30_000;
export const LONG_TIMEOUT_MS = 150_000;

// Path segments of operations that upload, generate or export and so legitimately run long.
const LONG_SEGMENTS = [
  "import",
  "import-file",
  "suggest",
  "cover-letter",
  "docx",
  "review",
  "follow-up",
  "draft",
  "prep",
  "import-link",
  "drill",
  "retry",
  "screenshots",
  "export",
  "export.md",
  "export.csv",
  "attachment",
  "text",
];

const escape = (segment: string) => segment.replace(/[.*+?^${}()|[\]\\-]/g, "\\$&");
const LONG_PATH = new RegExp(`/(?:${LONG_SEGMENTS.map(escape).join("|")})(?=/|\\?|$)`);

export function timeoutFor(path: string, body: unknown, timeoutMs?: number): number {
  if (timeoutMs !== undefined) return timeoutMs;
  if (body instanceof FormData || LONG_PATH.test(path)) return LONG_TIMEOUT_MS;
  return DEFAULT_TIMEOUT_MS;
}
