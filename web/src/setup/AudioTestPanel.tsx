// "Test your audio": a 30-second local check of the chosen sources, with a copyable report.
import { useEffect, useState, useSyncExternalStore } from "react";
import { Channel, invoke } from "../bridge";
import { AudioTest, type ChannelView } from "../capture/AudioTest";
import { testedLine } from "../capture/audioTestStats";
import { DIAGNOSTICS_TOOLTIP, diagnosticsReport } from "../capture/diagnostics";
import { exeBaseName, outputName } from "../capture/sources";
import type { AudioDevice, AudioEvent, LaunchConfig } from "../capture/types";
import { LevelMeter } from "./LevelMeter";
import { FormMessage } from "../ui/FormMessage";

function ChannelResult({ label, view }: { label: string; view: ChannelView }) {
  const tested = view.verdict.kind === "waiting" ? null : testedLine(view.summary);
  return (
    <div className="test-channel">
      <div className="row">
        <span className="choice-title">{label}</span>
        <LevelMeter level={view.level} label={`${label} test level`} />
      </div>
      <p className="small">{view.verdict.text}</p>
      {tested && (
        <p className="muted small" title={tested.title}>
          {tested.text}
        </p>
      )}
    </div>
  );
}

export function AudioTestPanel(props: {
  launch: LaunchConfig;
  mics: readonly AudioDevice[];
  outputs: readonly AudioDevice[];
}) {
  const { launch, mics, outputs } = props;
  const [test] = useState(
    () =>
      new AudioTest({
        invoke,
        openChannel: (onMessage) => new Channel<AudioEvent>(onMessage),
      }),
  );
  const snapshot = useSyncExternalStore(test.subscribe, test.getSnapshot);
  const [copied, setCopied] = useState(false);
  useEffect(() => () => test.stop(), [test]);

  const copy = async () => {
    const micName = launch.micDeviceId
      ? (mics.find((m) => m.id === launch.micDeviceId)?.name ?? "Saved microphone")
      : `System default (${mics.find((m) => m.isDefault)?.name ?? "none"})`;
    const listenTo = !launch.systemAudio
      ? "off"
      : launch.systemProcessExe
        ? `app: ${exeBaseName(launch.systemProcessExe)}`
        : `output: ${outputName(`out:${launch.systemDevice ?? "default"}`, outputs)}`;
    const version = await invoke<string>("app|version").catch(() => "unknown");
    const text = diagnosticsReport({
      now: new Date(),
      appVersion: String(version),
      platform: navigator.userAgent,
      micLabel: micName,
      listenTo,
      mics: mics.map((m) => ({ name: m.name, default: m.isDefault })),
      outputs: outputs.map((o) => ({ name: o.name, default: o.isDefault })),
      mic: snapshot.mic?.summary ?? null,
      system: snapshot.system?.summary ?? null,
      events: snapshot.log,
    });
    await invoke("clipboard|write_text", { text });
    setCopied(true);
  };

  return (
    <div className="audio-test">
      <div className="row wrap">
        <span className="choice-title">Test your audio</span>
        <button
          type="button"
          className="button small"
          onClick={() => {
            setCopied(false);
            if (snapshot.running) test.stop();
            else void test.start(launch);
          }}
        >
          {snapshot.running ? "Stop test" : "Test audio"}
        </button>
        {snapshot.done && !snapshot.running && (
          <button
            type="button"
            className="button small"
            title={DIAGNOSTICS_TOOLTIP}
            onClick={() => void copy().catch(() => setCopied(false))}
          >
            {copied ? "Copied" : "Copy diagnostics"}
          </button>
        )}
      </div>
      <p className="muted small">
        Speak, and play something in your meeting app. Listens for up to 30 seconds; nothing is sent
        anywhere.
      </p>
      <FormMessage error={snapshot.message} />
      <div className="test-channels">
        {snapshot.mic && <ChannelResult label="Microphone" view={snapshot.mic} />}
        {snapshot.system && <ChannelResult label="Interviewer audio" view={snapshot.system} />}
      </div>
    </div>
  );
}
