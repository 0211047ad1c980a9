import { AudioWindow } from "../speech/audio-window.js";
import {
  ChannelRecognizer,
  type ChannelHealth,
  type RecognizerListener,
} from "../speech/channel-recognizer.js";
import { describeRemote, type RemoteStt } from "../speech/remote-config.js";
import { transcribeRemotely, type RemoteResult } from "../speech/remote-transcription.js";
import { vocabularyPrompt, writeVocabulary, type Vocabulary } from "../speech/vocabulary.js";
import type { SessionCore } from "./session-core.js";
import type { ServerEventData, Speaker } from "./wire.js";

type ProviderStatus = ServerEventData["provider.status"];
type Channel = 0 | 1;

const engineName = "Offline speech recognition (PocketSphinx, US English)";
/** Audio sent on either side of an utterance, so that its first and last sounds are whole. */
const utterancePadMs = 200;

/** Who speaks on each channel: the user's microphone, then the other party's audio. */
export function channelSpeakers(sessionType: string): [Speaker, Speaker] {
  if (sessionType === "phone") return ["unknown", "unknown"]; // one microphone hears both sides
  return ["candidate", sessionType === "meeting" ? "other" : "interviewer"];
}

/** The language's English name ("Spanish"), or its code when it has none. */
function languageName(code: string): string {
  try {
    return new Intl.DisplayNames(["en"], { type: "language" }).of(code) ?? code;
  } catch {
    return code;
  }
}

const isEnglish = (code: string) => /^en(-|$)/i.test(code);

/**
 * The live transcript from what is said: one recogniser per audio channel, turned into
 * `transcript.partial` and `transcript.final` events with the channel's speaker and session
 * times, and the speech provider's health as `provider.status`. With a transcription service,
 * each utterance the recogniser closes goes to it; its words stay partial on screen until the
 * service's final replaces them, and a service that fails or is slow leaves them as the final.
 */
export class Transcriber {
  private readonly channels: [ChannelRecognizer, ChannelRecognizer] | undefined;
  private readonly health: [ChannelHealth, ChannelHealth] = [
    { state: "ready" },
    { state: "ready" },
  ];
  private readonly openTurns: [string | undefined, string | undefined] = [undefined, undefined];
  private reported = "";
  private readonly vocabulary: Promise<Vocabulary | undefined>;
  private readonly remote: RemoteStt | undefined;
  private readonly log: (line: string) => void;
  private readonly windows: [AudioWindow, AudioWindow] | undefined;
  private readonly prompt: Promise<string>;
  /** Each channel's finals, in order, whatever order the service answers in. */
  private readonly finals: [Promise<void>, Promise<void>] = [Promise.resolve(), Promise.resolve()];
  /** What went wrong with the service's last answer, for the user; undefined when it answered. */
  private remoteProblem: string | undefined;
  private readonly stopRemote = new AbortController();
  private closed = false;

  constructor(
    private readonly live: SessionCore,
    worker: string | undefined,
    args: readonly string[],
    private readonly speakers: [Speaker, Speaker],
    private readonly language: string,
    /** The session's words (its role, job post, résumé…): those the dictionary lacks are added. */
    terms: readonly string[],
    opts: { remote?: RemoteStt; log?: (line: string) => void } = {},
  ) {
    this.log = opts.log ?? (() => undefined);
    this.remote = worker ? opts.remote : undefined;
    this.windows = this.remote ? [new AudioWindow(), new AudioWindow()] : undefined;
    this.prompt = this.remote ? vocabularyPrompt(terms).catch(() => "") : Promise.resolve("");
    this.vocabulary = worker
      ? writeVocabulary(terms).catch(() => undefined)
      : Promise.resolve(undefined);
    const withWords = this.vocabulary.then((v) => (v ? [...args, "--words", v.file] : args));
    this.channels = worker
      ? [
          new ChannelRecognizer(worker, withWords, this.listener(0)),
          new ChannelRecognizer(worker, withWords, this.listener(1)),
        ]
      : undefined;
  }

  /** What `provider.status` says of speech recognition now. */
  status(): ProviderStatus {
    if (!this.channels)
      return {
        provider: "stt",
        state: "down",
        detail:
          "Offline speech recognition is not installed (mirel-asr was not found), so there is no live transcript.",
      };
    const failed = this.health.find((h) => h.state === "failed");
    if (failed?.state === "failed")
      return {
        provider: "stt",
        state: "down",
        detail: `Speech recognition stopped and could not be restarted: ${failed.detail.replace(/\.$/, "")}.`,
      };
    if (this.health.some((h) => h.state === "restarting"))
      return {
        provider: "stt",
        state: "reconnecting",
        detail: "Speech recognition stopped unexpectedly and is restarting…",
      };
    if (this.remote && this.remoteProblem !== undefined)
      return {
        provider: "stt",
        state: "degraded",
        detail: `${this.remoteProblem}, so this part of the transcript comes from offline recognition${isEnglish(this.language) ? "" : ", which knows only English"}.`,
      };
    if (this.remote)
      return {
        provider: "stt",
        state: "ready",
        detail: `Your transcription service at ${describeRemote(this.remote)}, with offline recognition meanwhile`,
      };
    if (!isEnglish(this.language))
      return {
        provider: "stt",
        state: "degraded",
        detail: `Offline recognition is English only — add a transcription service for ${languageName(this.language)}`,
      };
    return { provider: "stt", state: "ready", detail: engineName };
  }

  /** Sends the status, also when it has not changed (a new socket needs it). */
  announce() {
    const status = this.status();
    this.reported = JSON.stringify(status);
    this.live.emit("provider.status", status);
  }

  audio(channel: Channel, pcm: Uint8Array) {
    this.channels?.[channel].feed(pcm);
    this.windows?.[channel].push(pcm);
  }

  /** Recognition rests (paused, or no socket): open utterances are still reported. */
  finish() {
    for (const c of this.channels ?? []) c.finish();
  }

  close() {
    this.closed = true;
    this.stopRemote.abort();
    for (const c of this.channels ?? []) c.close();
    void this.vocabulary.then((v) => v?.dispose());
  }

  private listener(channel: Channel): RecognizerListener {
    const speaker = this.speakers[channel];
    // Channel audio time to session time: the audio just fed is "now".
    const sessionTime = (ms: number) => {
      const ago = this.channels![channel].audioMs - ms;
      return Math.max(0, Math.round(this.live.sessionMs() - ago));
    };
    return {
      partial: (text) => {
        const turnId = (this.openTurns[channel] ??= this.live.nextId("t"));
        this.live.emit("transcript.partial", { turn_id: turnId, speaker, text });
      },
      final: (text, startMs, endMs) => {
        const turnId = this.openTurns[channel] ?? this.live.nextId("t");
        this.openTurns[channel] = undefined;
        const start = sessionTime(startMs);
        const turn = {
          turn_id: turnId,
          speaker,
          text,
          start_ms: start,
          end_ms: Math.max(start, sessionTime(endMs)),
        };
        if (!this.remote) return this.live.finalTurn(turn);
        this.live.emit("transcript.partial", { turn_id: turnId, speaker, text });
        const pcm = this.windows![channel].slice(startMs - utterancePadMs, endMs + utterancePadMs);
        const answer = this.transcribe(pcm);
        this.finals[channel] = this.finals[channel]
          .then(async () => {
            const result = await answer;
            if (this.closed) return;
            this.remoteAnswered(result);
            this.live.finalTurn(result.ok && result.text ? { ...turn, text: result.text } : turn);
          })
          .catch((e: unknown) =>
            this.log(`transcript final: ${e instanceof Error ? e.message : String(e)}`),
          );
      },
      health: (health) => {
        this.health[channel] = health;
        this.reportIfChanged();
      },
    };
  }

  private async transcribe(pcm: Uint8Array): Promise<RemoteResult> {
    return transcribeRemotely(this.remote!, {
      pcm,
      language: this.language,
      prompt: await this.prompt,
      signal: this.stopRemote.signal,
    });
  }

  private remoteAnswered(result: RemoteResult) {
    if (result.ok) this.remoteProblem = undefined;
    else {
      this.remoteProblem = result.problem;
      this.log(`transcription service: ${result.log}; the offline transcript stands in`);
    }
    this.reportIfChanged();
  }

  private reportIfChanged() {
    if (JSON.stringify(this.status()) !== this.reported) this.announce();
  }
}
