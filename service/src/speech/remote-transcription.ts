import type { RemoteStt } from "./remote-config.js";
import { wavFile } from "./wav.js";

export type RemoteResult =
  | { ok: true; text: string }
  /** `problem` is a sentence's start for the user; `log` is for the service's log. */
  | { ok: false; problem: string; log: string };

export interface RemoteRequest {
  /** The utterance: 16 kHz mono s16le samples. */
  pcm: Uint8Array;
  /** The session's language code ("en", "es-MX"): the service is told its primary subtag. */
  language: string;
  /** Words the session is likely to use, as a hint. */
  prompt: string;
  /** Aborts the request (the session closed). */
  signal?: AbortSignal;
}

/**
 * One utterance through the user's transcription service. Neither the answer's body nor the key
 * ever reaches the result: a provider's error text may quote the key back.
 */
export async function transcribeRemotely(
  remote: RemoteStt,
  req: RemoteRequest,
): Promise<RemoteResult> {
  const form = new FormData();
  form.append("file", new Blob([wavFile(req.pcm)], { type: "audio/wav" }), "utterance.wav");
  form.append("model", remote.model);
  form.append("response_format", "json");
  const language = req.language.split("-")[0]!.toLowerCase();
  if (/^[a-z]{2,3}$/.test(language)) form.append("language", language);
  if (req.prompt) form.append("prompt", req.prompt);
  const timeout = AbortSignal.timeout(remote.timeoutMs);
  const signal = req.signal ? AbortSignal.any([req.signal, timeout]) : timeout;
  try {
    const res = await fetch(remote.endpoint, {
      method: "POST",
      headers: remote.key ? { Authorization: `Bearer ${remote.key}` } : {},
      body: form,
      signal,
      redirect: "error",
    });
    if (res.status === 401 || res.status === 403) {
      await res.body?.cancel();
      return failed(
        `The transcription service refused the key (HTTP ${res.status})`,
        `HTTP ${res.status}`,
      );
    }
    if (!res.ok) {
      await res.body?.cancel();
      return failed(`The transcription service failed (HTTP ${res.status})`, `HTTP ${res.status}`);
    }
    const text = transcriptOf(await res.text());
    if (text === undefined)
      return failed(
        "The transcription service answered with something other than a transcript",
        "an answer without a text field",
      );
    return { ok: true, text };
  } catch {
    if (timeout.aborted)
      return failed(
        `The transcription service took longer than ${Math.round(remote.timeoutMs / 1000)} s`,
        "timed out",
      );
    if (req.signal?.aborted) return failed("The session closed", "aborted");
    return failed("The transcription service could not be reached", "unreachable");
  }
}

function failed(problem: string, log: string): RemoteResult {
  return { ok: false, problem, log };
}

/** The `text` of a JSON answer, trimmed; undefined for anything else. */
function transcriptOf(body: string): string | undefined {
  try {
    const v: unknown = JSON.parse(body);
    if (v && typeof v === "object" && typeof (v as { text?: unknown }).text === "string")
      return (v as { text: string }).text.trim();
  } catch {
    // not JSON
  }
  return undefined;
}
