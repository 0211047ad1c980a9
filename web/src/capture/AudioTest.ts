// The setup screen's audio test: captures with the current choices for up to 30 s, measures
// each channel, and keeps a short log for the diagnostics report. Nothing is sent anywhere.
import { ACTION_AUDIO_TEST, audioErrorText, deviceStatusText, failureText } from "./audioTexts";
import {
  addFrame,
  appendLog,
  logTime,
  newStats,
  SUMMARY_EVERY_MS,
  summarize,
  TEST_LIMIT_MS,
  verdict,
  type ChannelStats,
  type ChannelSummary,
  type TestLogEntry,
  type Verdict,
} from "./audioTestStats";
import { captureIds as sharedIds, type CaptureIds } from "./captureIds";
import type { EventChannel } from "./CaptureController";
import { rmsLevel } from "./levels";
import {
  channelName,
  startCaptureArgs,
  type AudioEvent,
  type CaptureStartResult,
  type ChannelName,
  type LaunchConfig,
} from "./types";

export interface ChannelView {
  level: number;
  summary: ChannelSummary;
  verdict: Verdict;
}

export interface AudioTestSnapshot {
  running: boolean;
  /** Whether a finished test has results to copy. */
  done: boolean;
  message: string | null;
  mic: ChannelView | null;
  system: ChannelView | null;
  log: TestLogEntry[];
}

export interface AudioTestDeps {
  invoke: (cmd: string, args: object) => Promise<unknown>;
  openChannel: (onMessage: (event: AudioEvent) => void) => EventChannel;
  now?: () => number;
  ids?: CaptureIds;
}

const IDLE: AudioTestSnapshot = {
  running: false,
  done: false,
  message: null,
  mic: null,
  system: null,
  log: [],
};

export class AudioTest {
  private snapshot: AudioTestSnapshot = IDLE;
  private readonly listeners = new Set<() => void>();
  private currentId: number | null = null;
  private channel: EventChannel | null = null;
  private startedAt = 0;
  private systemAsked = false;
  private stats: Record<ChannelName, ChannelStats> = { mic: newStats(), system: newStats() };
  private levels: Record<ChannelName, number> = { mic: 0, system: 0 };
  private tick: ReturnType<typeof setInterval> | null = null;
  private limit: ReturnType<typeof setTimeout> | null = null;
  private readonly now: () => number;
  private readonly ids: CaptureIds;

  constructor(private readonly deps: AudioTestDeps) {
    this.now = deps.now ?? Date.now;
    this.ids = deps.ids ?? sharedIds;
  }

  readonly getSnapshot = (): AudioTestSnapshot => this.snapshot;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  async start(launch: LaunchConfig): Promise<void> {
    if (this.snapshot.running) return;
    const id = this.ids.next();
    this.currentId = id;
    this.startedAt = this.now();
    this.systemAsked = launch.systemAudio;
    this.stats = { mic: newStats(), system: newStats() };
    this.levels = { mic: 0, system: 0 };
    this.channel = this.deps.openChannel((event) => this.onEvent(id, event));
    this.update({ ...IDLE, running: true });
    this.refresh();
    this.tick = setInterval(() => this.refresh(), SUMMARY_EVERY_MS);
    this.limit = setTimeout(() => this.stop(), TEST_LIMIT_MS);
    try {
      const result = (await this.deps.invoke(
        "start_capture",
        startCaptureArgs(id, launch, this.channel),
      )) as CaptureStartResult;
      if (this.currentId !== id) return;
      if (result.micError) this.fail("mic", result.micError);
      if (this.systemAsked && result.systemError) this.fail("system", result.systemError);
    } catch (failure) {
      if (this.currentId !== id) return;
      const text = failureText(failure);
      this.log({ t: 0, channel: "mic", kind: "error", detail: text });
      this.update({ message: audioErrorText(text, ACTION_AUDIO_TEST) });
    }
  }

  /** "Stop test", the 30 s limit, or leaving the screen. */
  stop(): void {
    if (!this.snapshot.running || this.currentId === null) return;
    const id = this.currentId;
    this.currentId = null;
    this.clearTimers();
    this.channel?.close();
    this.channel = null;
    this.levels = { mic: 0, system: 0 };
    this.refresh();
    this.update({ running: false, done: true });
    void this.deps.invoke("stop_capture", { captureId: id }).catch(() => undefined);
  }

  private onEvent(id: number, event: AudioEvent): void {
    if (this.currentId !== id) return;
    const name = channelName(event.channel);
    const now = this.now();
    if (event.kind === "frame") {
      this.stats[name] = addFrame(this.stats[name], event.rms, now);
      this.levels[name] = rmsLevel(event.rms);
      return;
    }
    if (event.kind === "status") {
      const text = deviceStatusText(event.channel, event.state, event.device);
      this.log({
        t: logTime(this.startedAt, now),
        channel: name,
        kind: "status",
        detail: `${event.state}: ${event.device}`,
      });
      if (text) this.update({ message: text });
      return;
    }
    this.fail(name, event.message);
  }

  private fail(name: ChannelName, raw: string): void {
    this.log({ t: logTime(this.startedAt, this.now()), channel: name, kind: "error", detail: raw });
    this.update({ message: audioErrorText(raw, ACTION_AUDIO_TEST) });
  }

  private log(entry: TestLogEntry): void {
    this.update({ log: appendLog(this.snapshot.log, entry) });
  }

  private refresh(): void {
    const now = this.now();
    const view = (name: ChannelName): ChannelView => ({
      level: this.levels[name],
      summary: summarize(this.stats[name], this.startedAt, now),
      verdict: verdict(name, this.stats[name], this.startedAt, now),
    });
    this.update({ mic: view("mic"), system: this.systemAsked ? view("system") : null });
  }

  private update(patch: Partial<AudioTestSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private clearTimers(): void {
    if (this.tick !== null) clearInterval(this.tick);
    if (this.limit !== null) clearTimeout(this.limit);
    this.tick = null;
    this.limit = null;
  }
}
