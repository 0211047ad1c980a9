import type { RemoteStt } from "./remote-config.js";

/**
 * Which recogniser live sessions use: none (`mock`: the transcript comes only from scripted
 * replays) or the offline PocketSphinx worker, whose path is undefined when it is not installed.
 * With `remote`, each utterance the worker closes is transcribed again by the user's own
 * transcription service, whose text replaces the worker's.
 */
export type SpeechConfig =
  | { engine: "mock" }
  | { engine: "pocketsphinx"; worker: string | undefined; args?: string[]; remote?: RemoteStt };

export const speechEngines = ["pocketsphinx", "mock"] as const;
