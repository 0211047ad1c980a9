// What the host's audio commands answer and what a capture's channel carries.

/** 0 = the user's microphone, 1 = the other party. */
export type CaptureChannel = 0 | 1;
export type ChannelName = "mic" | "system";

export const channelName = (channel: number): ChannelName => (channel === 0 ? "mic" : "system");

export interface AudioDevice {
  id: string;
  name: string;
  isDefault: boolean;
  isCommunications?: boolean;
}

export interface AudioApp {
  pid: number;
  exe: string;
  name: string;
  active: boolean;
}

export interface AudioLevels {
  apps: Array<{ pid: number; peak: number }>;
  outputs: Array<{ id: string; peak: number }>;
  default_output: number;
  communications: number;
}

export interface CaptureStartResult {
  mic: boolean;
  system: boolean;
  micError: string | null;
  systemError: string | null;
}

export type AudioEvent =
  | { kind: "frame"; channel: number; pcm: string; rms: number }
  | { kind: "status"; channel: number; state: string; device: string }
  | { kind: "error"; channel: number; message: string };

/** What the live view passes to `start_capture`, chosen on the setup screen or by resuming. */
export interface LaunchConfig {
  systemAudio: boolean;
  micDeviceId?: string;
  systemProcessId?: number;
  systemProcessExe?: string;
  /** `default`, `communications` or a device id. */
  systemDevice?: string;
}

/** `start_capture`'s arguments (absent values are sent as null). */
export function startCaptureArgs(captureId: number, launch: LaunchConfig, onEvent: unknown) {
  return {
    captureId,
    micDeviceId: launch.micDeviceId ?? null,
    systemAudio: launch.systemAudio,
    systemProcessId: launch.systemProcessId ?? null,
    systemProcessExe: launch.systemProcessExe ?? null,
    systemDevice: launch.systemDevice ?? null,
    onEvent,
  };
}

export function isLaunchConfig(value: unknown): value is LaunchConfig {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { systemAudio?: unknown }).systemAudio === "boolean"
  );
}
