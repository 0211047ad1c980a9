// A scripted audio host for the live tests: a catalog with one microphone and one output, and
// a `start_capture` whose event channel the test feeds with frames it makes itself.
import type { Page } from "@playwright/test";

export const FRAME_BYTES = 1600;

/** The PCM of frame `n` on a channel: bytes that differ per frame and per channel. */
export function framePcm(channel: number, n: number): Buffer {
  const bytes = Buffer.alloc(FRAME_BYTES);
  for (let i = 0; i < FRAME_BYTES; i++) bytes[i] = (n * 31 + channel * 101 + i) & 0xff;
  return bytes;
}

declare global {
  interface Window {
    __captureStarts?: Array<{ args: Record<string, unknown> }>;
    __captureStops?: Array<Record<string, unknown>>;
    __copied?: string[];
  }
}

export interface ScriptedApp {
  pid: number;
  exe: string;
  name: string;
  active: boolean;
}

export async function scriptCaptureHost(page: Page, apps: ScriptedApp[] = []): Promise<void> {
  await page.addInitScript((listed) => {
    window.__captureStarts = [];
    window.__captureStops = [];
    window.__copied = [];
    window.__MIREL_BROWSER_HOST_INIT__ = (host) => {
      host.handle("list_audio_devices", () => [
        { id: "mic", name: "Virtual Microphone", isDefault: true, isCommunications: true },
      ]);
      host.handle("list_output_devices", () => [
        { id: "speakers", name: "Speakers", isDefault: true, isCommunications: true },
        { id: "headset", name: "Headset", isDefault: false, isCommunications: false },
      ]);
      host.handle("list_audio_apps", () => listed);
      host.handle("audio_levels", () => ({
        apps: listed.map((app) => ({ pid: app.pid, peak: app.active ? 0.3 : 0 })),
        outputs: [],
        default_output: 0,
        communications: 0,
      }));
      host.handle("app_icon", () => null);
      host.handle("start_capture", (args) => {
        window.__captureStarts!.push({ args });
        return { mic: true, system: true, micError: null, systemError: null };
      });
      host.handle("clipboard|write_text", ({ text }) => {
        window.__copied!.push(String(text));
        return null;
      });
      host.handle("stop_capture", (args) => {
        window.__captureStops!.push(args);
        return null;
      });
    };
  }, apps);
}

/** Sends frames `from`..`to` (exclusive) on both channels of the latest capture. */
export async function sendFrames(page: Page, from: number, to: number): Promise<void> {
  const frames: Array<{ channel: number; pcm: string }> = [];
  for (let n = from; n < to; n++) {
    for (const channel of [0, 1]) {
      frames.push({ channel, pcm: framePcm(channel, n).toString("base64") });
    }
  }
  await page.evaluate((list) => {
    const host = window.__MIREL_BROWSER_HOST__!;
    const start = window.__captureStarts!.at(-1)!;
    for (const frame of list) {
      host.send(start.args.onEvent, {
        kind: "frame",
        channel: frame.channel,
        pcm: frame.pcm,
        rms: 0.2,
      });
    }
  }, frames);
}
