import fs from "node:fs";
import path from "node:path";

/**
 * A transcription service of the user's own that speaks the OpenAI transcription protocol: each
 * closed utterance goes to `endpoint` as a WAV file. The key is only ever put in the request's
 * Authorization header.
 */
export interface RemoteStt {
  endpoint: URL;
  model: string;
  key: string | undefined;
  /** How long a transcript may take before the offline one stands in for it. */
  timeoutMs: number;
}

export const defaultSttPath = "/v1/audio/transcriptions";
export const defaultSttModel = "whisper-1";
export const defaultSttTimeoutMs = 15_000;
/** A key kept in the service's data folder, readable by its owner only. */
export const storedKeyFile = "stt-key";

export interface RemoteSttOptions {
  url: string;
  model?: string;
  path?: string;
  keyFile?: string;
  dataDir: string;
  timeoutMs?: number;
}

const loopbackHosts = new Set(["localhost", "[::1]"]);
const isLoopback = (host: string) => loopbackHosts.has(host) || /^127(\.\d{1,3}){3}$/.test(host);

/**
 * The transcription service the options name, or an Error saying what is wrong with them. The
 * messages never repeat the address or the key: either may hold something secret.
 */
export function remoteStt(opts: RemoteSttOptions): RemoteStt {
  let base: URL;
  try {
    base = new URL(opts.url);
  } catch {
    throw new Error("the transcription service address (--stt-url) is not a URL");
  }
  if (base.username || base.password || base.search || base.hash)
    throw new Error(
      "the transcription service address (--stt-url) must not carry a user, password, query or fragment; give the key with --stt-key-file",
    );
  if (base.protocol !== "https:" && !(base.protocol === "http:" && isLoopback(base.hostname)))
    throw new Error(
      "the transcription service address (--stt-url) must be https; plain http only on this machine (127.0.0.1, ::1, localhost)",
    );
  const sttPath = opts.path ?? defaultSttPath;
  if (!sttPath.startsWith("/") || sttPath.includes("?") || sttPath.includes("#"))
    throw new Error("the transcription path (--stt-path) must begin with / and be a plain path");
  // A base that already ends in /v1 (as vendors often write it) does not get a second one.
  const basePath = base.pathname.replace(/\/+$/, "");
  const joined =
    basePath.endsWith("/v1") && sttPath.startsWith("/v1/")
      ? basePath + sttPath.slice(3)
      : basePath + sttPath;
  const timeoutMs = opts.timeoutMs ?? defaultSttTimeoutMs;
  if (!Number.isFinite(timeoutMs) || timeoutMs <= 0)
    throw new Error("the transcription timeout (--stt-timeout) must be a positive number");
  const endpoint = new URL(base.origin);
  endpoint.pathname = joined;
  return {
    endpoint,
    model: opts.model || defaultSttModel,
    key: readKey(opts.keyFile, opts.dataDir),
    timeoutMs,
  };
}

/** The key from the given file, else from the data folder's, else none. */
function readKey(keyFile: string | undefined, dataDir: string): string | undefined {
  const file = keyFile ?? path.join(dataDir, storedKeyFile);
  let stat: fs.Stats;
  try {
    stat = fs.statSync(file);
  } catch {
    if (keyFile) throw new Error(`the transcription key file ${file} cannot be read`);
    return undefined;
  }
  if (!stat.isFile()) throw new Error(`the transcription key file ${file} is not a file`);
  if (stat.mode & 0o077)
    throw new Error(
      `the transcription key file ${file} may be read by others; make it private (chmod 600)`,
    );
  const key = fs.readFileSync(file, "utf8").trim();
  if (!key) throw new Error(`the transcription key file ${file} is empty`);
  if (/\s/.test(key)) throw new Error(`the transcription key file ${file} holds more than a key`);
  return key;
}

/** How the service describes the transcription service: where and which model, never the key. */
export function describeRemote(remote: RemoteStt): string {
  return `${remote.endpoint.host} (${remote.model})`;
}
