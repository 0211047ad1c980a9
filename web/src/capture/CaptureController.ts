// The live view's audio: starts, restarts and stops native capture, forwards each frame to the
// live socket unless forwarding is held, and keeps per-channel health, messages and levels.
import { audioErrorText, deviceStatusText, failureText } from "./audioTexts";
import { captureIds as sharedIds, type CaptureIds } from "./captureIds";
import { LevelTracker } from "./levels";
import { base64ToBytes } from "./pcm";
import {
  channelName,
  startCaptureArgs,
  type AudioEvent,
  type CaptureChannel,
  type CaptureStartResult,
  type ChannelName,
  type LaunchConfig,
} from "./types";

export type ChannelHealth = "recovering" | "active" | "muted" | "not_selected";

export interface CaptureSnapshot {
  restarting: boolean;
  health: Record<ChannelName, ChannelHealth>;
  /** A failure of the whole start, then each channel's own message. */
  messages: { general: string | null } & Record<ChannelName, string | null>;
}

export const TRANSIENT_MESSAGE_MS = 4_000;
export const MIC_ONLY_SUFFIX = " Microphone capture is available; meeting audio is not.";
export const NEITHER_SUFFIX = " Check both audio sources before continuing.";
export const MEETING_OK_SUFFIX = " Meeting audio capture is available.";
export const NO_MEETING_SUFFIX = " No working meeting-audio capture is confirmed.";

export interface EventChannel {
  close(): void;
}

export interface CaptureControllerDeps {
  launch: LaunchConfig;
  invoke: (cmd: string, args: object) => Promise<unknown>;
  openChannel: (onMessage: (event: AudioEvent) => void) => EventChannel;
  /** Sends one frame's PCM on the live socket. */
  sendAudio: (channel: CaptureChannel, pcm: Uint8Array) => void;
  /** False while paused, ended, or while the page itself plays speech. */
  mayForward: () => boolean;
  now?: () => number;
  ids?: CaptureIds;
}

export class CaptureController {
  readonly trackers: Record<ChannelName, LevelTracker> = {
    mic: new LevelTracker(),
    system: new LevelTracker(),
  };
  /** The microphone's latest rms, for the animated mark. */
  micAmplitude = 0;
  private readonly amplitudeListeners = new Set<() => void>();

  private snapshot: CaptureSnapshot;
  private readonly listeners = new Set<() => void>();
  private currentId: number | null = null;
  private starting = false;
  private stopped = false;
  private channel: EventChannel | null = null;
  private readonly timers = new Set<ReturnType<typeof setTimeout>>();
  private readonly deps: CaptureControllerDeps;
  private readonly now: () => number;
  private readonly ids: CaptureIds;

  constructor(deps: CaptureControllerDeps) {
    this.deps = deps;
    this.now = deps.now ?? Date.now;
    this.ids = deps.ids ?? sharedIds;
    this.snapshot = {
      restarting: false,
      health: { mic: "recovering", system: this.systemIdleHealth() },
      messages: { general: null, mic: null, system: null },
    };
  }

  readonly getSnapshot = (): CaptureSnapshot => this.snapshot;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Called on every microphone frame; the animated mark reads `micAmplitude` then. */
  readonly subscribeAmplitude = (listener: () => void): (() => void) => {
    this.amplitudeListeners.add(listener);
    return () => this.amplitudeListeners.delete(listener);
  };

  get captureId(): number | null {
    return this.currentId;
  }

  /** Starts capture; also "Retry audio" and "Restart audio devices". */
  async start(): Promise<void> {
    if (this.stopped || this.starting) return;
    const id = this.ids.next();
    this.currentId = id;
    this.starting = true;
    this.clearTimers();
    this.channel?.close();
    this.channel = this.deps.openChannel((event) => this.onEvent(id, event));
    this.update({
      restarting: true,
      health: {
        mic: "recovering",
        system: this.deps.launch.systemAudio ? "recovering" : "not_selected",
      },
      messages: { general: null, mic: null, system: null },
    });
    try {
      const result = (await this.deps.invoke(
        "start_capture",
        startCaptureArgs(id, this.deps.launch, this.channel),
      )) as CaptureStartResult;
      if (this.isCurrent(id)) this.applyResult(result);
      // Stopped while the host was still starting it: its stop found nothing to stop yet.
      else if (this.stopped && this.currentId === id) this.stopOnHost(id);
    } catch (failure) {
      if (this.isCurrent(id)) {
        this.update({
          health: { mic: "muted", system: this.systemIdleHealth("muted") },
          messages: { ...this.snapshot.messages, general: audioErrorText(failureText(failure)) },
        });
      }
    } finally {
      if (this.currentId === id) {
        this.starting = false;
        if (this.snapshot.restarting) this.update({ restarting: false });
      }
    }
  }

  /** Allows starting again after a stop (a view mounted a second time). */
  reopen(): void {
    this.stopped = false;
  }

  /** Stops the current capture (the view closes, or the session is ending). */
  stop(): void {
    if (this.stopped) return;
    this.stopped = true;
    this.starting = false;
    this.clearTimers();
    this.channel?.close();
    this.channel = null;
    // Nothing restarts once stopped, even while the host has not answered the start yet.
    if (this.snapshot.restarting) this.update({ restarting: false });
    if (this.currentId !== null) this.stopOnHost(this.currentId);
  }

  private stopOnHost(captureId: number): void {
    void this.deps.invoke("stop_capture", { captureId }).catch(() => undefined);
  }

  get isStopped(): boolean {
    return this.stopped;
  }

  private systemIdleHealth(whenAsked: ChannelHealth = "recovering"): ChannelHealth {
    return this.deps.launch.systemAudio ? whenAsked : "not_selected";
  }

  private isCurrent(id: number): boolean {
    return !this.stopped && this.currentId === id;
  }

  private applyResult(result: CaptureStartResult): void {
    const asked = this.deps.launch.systemAudio;
    const micOk = Boolean(result.mic) && !result.micError;
    const systemOk = asked && Boolean(result.system) && !result.systemError;
    const messages = { ...this.snapshot.messages };
    if (asked && result.systemError) {
      messages.system =
        audioErrorText(result.systemError) + (micOk ? MIC_ONLY_SUFFIX : NEITHER_SUFFIX);
    }
    if (result.micError) {
      messages.mic =
        audioErrorText(result.micError) + (systemOk ? MEETING_OK_SUFFIX : NO_MEETING_SUFFIX);
    }
    this.setHealth("mic", micOk ? "active" : "muted");
    this.setHealth("system", asked ? (systemOk ? "active" : "muted") : "not_selected");
    this.update({ messages });
  }

  private onEvent(id: number, event: AudioEvent): void {
    if (!this.isCurrent(id)) return;
    const name = channelName(event.channel);
    if (event.kind === "frame") {
      this.trackers[name].feed(event.rms, this.now());
      if (name === "mic") {
        this.micAmplitude = event.rms;
        for (const listener of this.amplitudeListeners) listener();
      }
      if (this.deps.mayForward()) {
        this.deps.sendAudio(event.channel === 0 ? 0 : 1, base64ToBytes(event.pcm));
      }
      return;
    }
    if (event.kind === "status") {
      this.setHealth(name, event.state === "lost" ? "recovering" : "active");
      const text = deviceStatusText(event.channel, event.state, event.device);
      this.setMessage(name, text);
      if (text && (event.state === "restored" || event.state === "switched")) {
        const timer = setTimeout(() => {
          this.timers.delete(timer);
          if (this.isCurrent(id) && this.snapshot.messages[name] === text) {
            this.setMessage(name, null);
          }
        }, TRANSIENT_MESSAGE_MS);
        this.timers.add(timer);
      }
      return;
    }
    if (event.kind === "error") {
      this.setHealth(name, "muted");
      this.setMessage(name, audioErrorText(event.message));
    }
  }

  private setHealth(name: ChannelName, health: ChannelHealth): void {
    const before = this.snapshot.health[name];
    if (before === health) return;
    // A channel that turns on again starts its meter afresh.
    if (health === "active") this.trackers[name].reset();
    this.update({ health: { ...this.snapshot.health, [name]: health } });
  }

  private setMessage(name: ChannelName, text: string | null): void {
    if (this.snapshot.messages[name] === text) return;
    this.update({ messages: { ...this.snapshot.messages, [name]: text } });
  }

  private update(patch: Partial<CaptureSnapshot>): void {
    this.snapshot = { ...this.snapshot, ...patch };
    for (const listener of [...this.listeners]) listener();
  }

  private clearTimers(): void {
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }
}
