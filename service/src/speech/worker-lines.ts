/** One JSON line of the mirel-asr worker. */
export type WorkerLine =
  | { type: "ready" }
  | { type: "partial"; text: string; start_ms: number }
  | { type: "final"; text: string; start_ms: number; end_ms: number }
  | { type: "error"; message: string };

const isNumber = (v: unknown): v is number => typeof v === "number" && Number.isFinite(v);

/** The worker's line, or undefined for anything it does not say (a stray log line). */
export function readWorkerLine(line: string): WorkerLine | undefined {
  let v: unknown;
  try {
    v = JSON.parse(line);
  } catch {
    return undefined;
  }
  if (!v || typeof v !== "object") return undefined;
  const o = v as Record<string, unknown>;
  switch (o.type) {
    case "ready":
      return { type: "ready" };
    case "partial":
      if (typeof o.text !== "string" || !isNumber(o.start_ms)) return undefined;
      return { type: "partial", text: o.text, start_ms: o.start_ms };
    case "final":
      if (typeof o.text !== "string" || !isNumber(o.start_ms) || !isNumber(o.end_ms))
        return undefined;
      return { type: "final", text: o.text, start_ms: o.start_ms, end_ms: o.end_ms };
    case "error":
      return typeof o.message === "string" ? { type: "error", message: o.message } : undefined;
  }
  return undefined;
}
