// Speaks a list of chunks one after another through the page's speech synthesis, with pause,
// resume, stop and live rate/voice changes. Each reading has a generation: events from a
// cancelled utterance (the engine reports "interrupted"/"canceled") are ignored. A watchdog
// compares the reading with the engine's own flags, so a reading the engine has silently dropped
// (or left paused) never keeps the microphone from being forwarded.
import { setReadingAloud } from "./readingSignal";

/** How often the watchdog looks at the engine while a reading plays. */
export const READING_WATCHDOG_MS = 1_000;
/** Consecutive looks at a quiet engine before the reading is ended. */
const QUIET_LOOKS = 3;

export interface UtteranceLike {
  text: string;
  rate: number;
  lang: string;
  voice: SpeechSynthesisVoice | null;
  onend: ((event: SpeechSynthesisEvent) => void) | null;
  onerror: ((event: SpeechSynthesisErrorEvent) => void) | null;
}

export interface SpeechLike {
  speak(utterance: UtteranceLike): void;
  cancel(): void;
  pause(): void;
  resume(): void;
  getVoices(): SpeechSynthesisVoice[];
  addEventListener(type: "voiceschanged", listener: () => void): void;
  removeEventListener(type: "voiceschanged", listener: () => void): void;
  /** The engine's own state, where it reports it. */
  readonly speaking?: boolean;
  readonly pending?: boolean;
  readonly paused?: boolean;
}

export type ReaderStatus = "idle" | "playing" | "paused";

export interface ReaderSnapshot {
  status: ReaderStatus;
  /** Which answer is being read, so only its card shows the playing bar. */
  key: string | null;
  chunkIndex: number;
  chunkCount: number;
}

export interface ReadingOptions {
  key: string;
  chunks: readonly string[];
  rate: number;
  voice: SpeechSynthesisVoice | null;
  lang: string;
}

type UtteranceFactory = (text: string) => UtteranceLike;

const IDLE: ReaderSnapshot = { status: "idle", key: null, chunkIndex: 0, chunkCount: 0 };

export class AnswerReader {
  private snapshot: ReaderSnapshot = IDLE;
  private readonly listeners = new Set<() => void>();
  private generation = 0;
  private chunks: readonly string[] = [];
  private rate = 1;
  private voice: SpeechSynthesisVoice | null = null;
  private lang = "en";
  private watchdog: ReturnType<typeof setInterval> | null = null;
  private quietLooks = 0;

  constructor(
    private readonly speech: SpeechLike,
    private readonly createUtterance: UtteranceFactory = (text) =>
      new SpeechSynthesisUtterance(text),
  ) {}

  getSnapshot = (): ReaderSnapshot => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Starts a new reading, cancelling any current one. */
  read(options: ReadingOptions): void {
    this.cancelCurrent();
    this.chunks = options.chunks;
    this.rate = options.rate;
    this.voice = options.voice;
    this.lang = options.lang;
    if (this.chunks.length === 0) {
      this.update(IDLE);
      return;
    }
    this.update({
      status: "playing",
      key: options.key,
      chunkIndex: 0,
      chunkCount: this.chunks.length,
    });
    this.speakChunk(0);
  }

  stop(): void {
    if (this.snapshot.status === "idle") return;
    this.cancelCurrent();
    this.update(IDLE);
  }

  pause(): void {
    if (this.snapshot.status !== "playing") return;
    this.speech.pause();
    this.update({ ...this.snapshot, status: "paused" });
  }

  resume(): void {
    if (this.snapshot.status !== "paused") return;
    this.speech.resume();
    this.update({ ...this.snapshot, status: "playing" });
  }

  /** A new rate or voice restarts the chunk being spoken so the change is heard at once. */
  setRate(rate: number): void {
    this.rate = rate;
    this.restartChunk();
  }

  setVoice(voice: SpeechSynthesisVoice | null): void {
    this.voice = voice;
    this.restartChunk();
  }

  private restartChunk(): void {
    if (this.snapshot.status !== "playing") return;
    this.cancelCurrent();
    this.speakChunk(this.snapshot.chunkIndex);
  }

  private cancelCurrent(): void {
    this.generation += 1;
    // Engines keep a pause across cancel and the next utterance would then wait silently; a
    // resume after the cancel is ignored by WebKit (nothing left to resume), so it comes first.
    if (this.snapshot.status === "paused" || this.speech.paused === true) this.speech.resume();
    this.speech.cancel();
  }

  /** True when the engine says it is neither speaking nor about to, or is paused. */
  private engineQuiet(): boolean {
    const { speaking, pending, paused } = this.speech;
    if (typeof speaking !== "boolean" || typeof pending !== "boolean") return false;
    return paused === true || (!speaking && !pending);
  }

  private look(): void {
    if (this.snapshot.status !== "playing") return;
    this.quietLooks = this.engineQuiet() ? this.quietLooks + 1 : 0;
    if (this.quietLooks < QUIET_LOOKS) return;
    console.warn("mirel: the speech engine went quiet during a reading; it was ended");
    this.cancelCurrent();
    this.update(IDLE);
  }

  private keepWatch(playing: boolean): void {
    if (playing && this.watchdog === null) {
      this.quietLooks = 0;
      this.watchdog = setInterval(() => this.look(), READING_WATCHDOG_MS);
    } else if (!playing && this.watchdog !== null) {
      clearInterval(this.watchdog);
      this.watchdog = null;
    }
  }

  private speakChunk(index: number): void {
    const generation = this.generation;
    const utterance = this.createUtterance(this.chunks[index] ?? "");
    utterance.rate = this.rate;
    utterance.lang = this.voice?.lang ?? this.lang;
    utterance.voice = this.voice;
    utterance.onend = () => {
      if (generation !== this.generation) return;
      const next = index + 1;
      if (next >= this.chunks.length) {
        this.update(IDLE);
        return;
      }
      this.update({ ...this.snapshot, chunkIndex: next });
      this.speakChunk(next);
    };
    utterance.onerror = () => {
      // Our own cancels bump the generation first; any error left belongs to this reading
      // and ends it, so the microphone is never left muted by a stuck reading.
      if (generation !== this.generation) return;
      this.generation += 1;
      this.update(IDLE);
    };
    this.speech.speak(utterance);
  }

  private update(next: ReaderSnapshot): void {
    this.snapshot = next;
    this.keepWatch(next.status === "playing");
    setReadingAloud(next.status === "playing");
    for (const listener of [...this.listeners]) listener();
  }
}
