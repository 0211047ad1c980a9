import fs from "node:fs";
import { buildService } from "../app.js";
import type { EmailVerification } from "../auth/deps.js";
import type { SpeechConfig } from "../speech/config.js";
import { describeRemote, remoteStt, type RemoteSttOptions } from "../speech/remote-config.js";
import { findAsrWorker } from "../speech/worker-path.js";

export type SttFlags = Omit<RemoteSttOptions, "dataDir">;

export async function serve(opts: {
  host: string;
  port: number;
  dataDir: string;
  emailVerification: EmailVerification;
  google: boolean;
  liveGraceMs: number;
  speech: SpeechConfig["engine"];
  /** The user's own transcription service, if one was named. */
  stt?: SttFlags;
  tls?: { certFile: string; keyFile: string };
}): Promise<void> {
  const tls = opts.tls && {
    cert: fs.readFileSync(opts.tls.certFile),
    key: fs.readFileSync(opts.tls.keyFile),
  };
  const remote = opts.stt && remoteStt({ ...opts.stt, dataDir: opts.dataDir });
  if (remote && opts.speech === "mock")
    throw new Error(
      "a transcription service needs --speech pocketsphinx, which finds the utterances",
    );
  const speech: SpeechConfig =
    opts.speech === "mock"
      ? { engine: "mock" }
      : { engine: "pocketsphinx", worker: findAsrWorker(), remote };
  const service = await buildService({
    speech,
    tls,
    dataDir: opts.dataDir,
    config: { emailVerification: opts.emailVerification, google: opts.google },
    liveGraceMs: opts.liveGraceMs,
    log: (line) => process.stderr.write(`mirel-service: ${line}\n`),
  });
  const url = await service.listen(opts.host, opts.port);
  process.stdout.write(`mirel-service: listening on ${url}\n`);
  process.stdout.write(`mirel-service: speech recognition: ${describe(speech)}\n`);
  let closing = false;
  const stop = () => {
    if (closing) return;
    closing = true;
    service.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

function describe(speech: SpeechConfig): string {
  if (speech.engine === "mock") return "none (transcripts come from replays only)";
  if (!speech.worker) return "not installed (mirel-asr was not found; make build builds it)";
  const offline = `PocketSphinx, US English (${speech.worker})`;
  if (!speech.remote) return offline;
  const key = speech.remote.key ? "with a key" : "without a key";
  return `${offline}; finals from the transcription service at ${describeRemote(speech.remote)}, ${key}`;
}
