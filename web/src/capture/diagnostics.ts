// The copyable audio report: measurements and device settings, with names that look personal
// ("Ada's AirPods") redacted.
import type { ChannelSummary, TestLogEntry } from "./audioTestStats";

export const DIAGNOSTICS_TOOLTIP =
  "Copies a report with measurements and device settings only: no audio, transcript or account details";

/** "Ada's AirPods" → "[name]'s AirPods" (straight or curly apostrophe). */
export function redactNames(text: string): string {
  return text.replace(/[^\s'’]+['’]s\b/gu, "[name]'s");
}

export interface DiagnosticsInput {
  now: Date;
  appVersion: string;
  platform: string;
  micLabel: string;
  listenTo: string;
  mics: Array<{ name: string; default: boolean }>;
  outputs: Array<{ name: string; default: boolean }>;
  mic: ChannelSummary | null;
  system: ChannelSummary | null;
  events: TestLogEntry[];
}

export function diagnosticsReport(input: DiagnosticsInput): string {
  const named = (items: Array<{ name: string; default: boolean }>) =>
    items.map((item) => ({ name: redactNames(item.name), default: item.default }));
  const report = {
    report: "mirel-audio-diagnostics",
    generated_at: input.now.toISOString(),
    contains:
      "measurements and device settings only: no audio, transcripts, account details or keys",
    app_version: input.appVersion,
    platform: input.platform,
    selection: { mic: redactNames(input.micLabel), listen_to: redactNames(input.listenTo) },
    devices: { mics: named(input.mics), outputs: named(input.outputs) },
    channels: { mic: input.mic, system: input.system },
    events: input.events.map((event) => ({ ...event, detail: redactNames(event.detail) })),
  };
  return JSON.stringify(report, null, 2);
}
