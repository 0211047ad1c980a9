import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import readline from "node:readline";
import { bytesPerMs } from "./wav.js";
import { readWorkerLine } from "./worker-lines.js";

export type ChannelHealth =
  | { state: "ready" }
  | { state: "restarting"; detail: string }
  | { state: "failed"; detail: string };

export interface RecognizerListener {
  /** The words so far of the utterance that began at `startMs` of this channel's audio. */
  partial(text: string, startMs: number): void;
  final(text: string, startMs: number, endMs: number): void;
  health(health: ChannelHealth): void;
}

/** A worker this far behind the audio is restarted rather than left to fall further back. */
const maxBacklogMs = 5000;
/** Audio kept while the worker's arguments are still being made (its word list). */
const maxHeldMs = 10_000;
/** Waits before each restart; a worker that stops more often than this in a minute is given up. */
const restartDelaysMs = [250, 1000, 3000];

/**
 * One channel's audio into a mirel-asr worker process and its results back, in milliseconds of
 * the audio this channel was fed. The worker starts with the first audio once its arguments are
 * known (audio waits for them, up to 10 s of it); one that dies is
 * started again (after a short wait, a few times a minute at most) and the listener hears of it.
 * Reading and writing go through the event loop's pipes, so recognition never blocks it.
 */
export class ChannelRecognizer {
  private child: ChildProcessWithoutNullStreams | undefined;
  private args: readonly string[] | undefined;
  private held: Uint8Array[] = [];
  /** Audio fed so far, and how much of it went to workers (or was dropped). */
  private fedMs = 0;
  private passedMs = 0;
  private crashes: number[] = [];
  private restartTimer: NodeJS.Timeout | undefined;
  private failed = false;
  private closed = false;
  private stoppedBecause = "";

  constructor(
    private readonly worker: string,
    args: Promise<readonly string[]>,
    private readonly listener: RecognizerListener,
    private readonly now: () => number = Date.now,
  ) {
    void args.then((a) => {
      this.args = a;
      for (const pcm of this.held.splice(0)) this.pass(pcm);
    });
  }

  /** Milliseconds of audio fed so far. */
  get audioMs() {
    return this.fedMs;
  }

  feed(pcm: Uint8Array) {
    this.fedMs += pcm.byteLength / bytesPerMs;
    if (this.args) return this.pass(pcm);
    this.held.push(pcm);
    while (this.fedMs - this.passedMs > maxHeldMs) this.drop(this.held.shift()!);
  }

  private pass(pcm: Uint8Array) {
    if (this.failed || this.closed || this.restartTimer) return this.drop(pcm);
    this.child ??= this.launch();
    if (this.child.stdin.writableLength > maxBacklogMs * bytesPerMs) {
      this.stoppedBecause = "it fell behind the audio";
      this.child.kill("SIGKILL");
    } else {
      this.child.stdin.write(pcm);
    }
    this.passedMs += pcm.byteLength / bytesPerMs;
  }

  private drop(pcm: Uint8Array) {
    this.passedMs += pcm.byteLength / bytesPerMs;
  }

  /** Ends the worker's input: its open utterance is still reported. The next audio starts one. */
  finish() {
    clearTimeout(this.restartTimer);
    this.restartTimer = undefined;
    const child = this.child;
    this.child = undefined;
    if (!child) return;
    child.stdin.end();
    const kill = setTimeout(() => child.kill("SIGKILL"), 3000).unref();
    child.on("close", () => clearTimeout(kill));
  }

  /** Stops for good; nothing more is reported. */
  close() {
    this.closed = true;
    this.finish();
  }

  private launch(): ChildProcessWithoutNullStreams {
    const baseMs = this.passedMs;
    this.stoppedBecause = "";
    const child = spawn(this.worker, this.args ?? [], { stdio: ["pipe", "pipe", "pipe"] });
    let ready = false;
    let problem = "";
    child.stdin.on("error", () => undefined); // a dead worker's pipe; its exit says what happened
    child.stderr.resume();
    child.on("error", (e) => (problem = e.message));
    readline.createInterface({ input: child.stdout }).on("line", (raw) => {
      const line = readWorkerLine(raw);
      if (!line || this.closed) return;
      if (line.type === "ready") {
        ready = true;
        this.listener.health({ state: "ready" });
      } else if (line.type === "partial") {
        this.listener.partial(line.text, baseMs + line.start_ms);
      } else if (line.type === "final") {
        this.listener.final(line.text, baseMs + line.start_ms, baseMs + line.end_ms);
      } else {
        problem = line.message;
      }
    });
    child.on("close", (code, signal) => {
      if (this.child !== child || this.closed) return;
      this.child = undefined;
      if (code === 0) return;
      const why =
        problem ||
        this.stoppedBecause ||
        (signal ? `it was stopped (${signal})` : `it exited (${code})`);
      this.crashed(why, !ready && !!problem);
    });
    return child;
  }

  private crashed(why: string, hopeless: boolean) {
    const t = this.now();
    this.crashes = [...this.crashes.filter((at) => t - at < 60_000), t];
    const delay = restartDelaysMs[this.crashes.length - 1];
    if (hopeless || delay === undefined) {
      this.failed = true;
      this.listener.health({ state: "failed", detail: why });
      return;
    }
    this.listener.health({ state: "restarting", detail: why });
    this.restartTimer = setTimeout(() => {
      this.restartTimer = undefined;
      if (!this.closed) this.child = this.launch();
    }, delay);
    this.restartTimer.unref();
  }
}
