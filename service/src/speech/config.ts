/**
 * Which recogniser live sessions use: none (`mock`: the transcript comes only from scripted
 * replays) or the offline PocketSphinx worker, whose path is undefined when it is not installed.
 */
export type SpeechConfig =
  { engine: "mock" } | { engine: "pocketsphinx"; worker: string | undefined; args?: string[] };

export const speechEngines = ["pocketsphinx", "mock"] as const;
