// The other party's source: one app (recommended), an output, or a specific device, with live
// levels and the line that explains what the choice captures.
import { peakLevel } from "../capture/levels";
import {
  appPid,
  appSource,
  CALL_OUTPUT,
  DEFAULT_OUTPUT,
  outputDevice,
  sourceExplanation,
  type SourceValue,
} from "../capture/sources";
import type { AudioApp, AudioDevice, AudioLevels } from "../capture/types";
import { AppTile } from "./AppTile";
import { ChoiceTile } from "./ChoiceTile";
import { LevelMeter } from "./LevelMeter";

export const NO_APPS_TEXT =
  "No app holds any sound yet. Join your call (or play its test sound), then press Refresh, and it shows here.";

function deviceDetail(device: AudioDevice): string {
  const parts = [device.isDefault ? "Default" : "", device.isCommunications ? "Calls" : ""];
  return parts.filter(Boolean).join(" · ") || "Output device";
}

export function ListenToPicker(props: {
  apps: readonly AudioApp[];
  outputs: readonly AudioDevice[];
  levels: AudioLevels | null;
  icons: ReadonlyMap<number, string>;
  source: SourceValue;
  onChoose: (source: SourceValue, app?: AudioApp) => void;
  onRefresh: () => void;
}) {
  const { apps, outputs, levels, icons, source, onChoose, onRefresh } = props;
  const appLevel = (pid: number) =>
    peakLevel(levels?.apps.find((entry) => entry.pid === pid)?.peak ?? 0);
  const outputLevel = (id: string) =>
    peakLevel(levels?.outputs.find((entry) => entry.id === id)?.peak ?? 0);
  const defaultOutput = outputs.find((o) => o.isDefault);
  const callOutput = outputs.find((o) => o.isCommunications);
  const device = outputDevice(source);
  const specific = device !== null && device !== "default" && device !== "communications";
  const savedMissing = specific && !outputs.some((o) => o.id === device);
  const chosenPid = appPid(source);

  return (
    <div className="listen-to">
      <fieldset className="choice-group">
        <legend className="row-legend">
          <span>Just one app (recommended)</span>
          <button type="button" className="button small" onClick={onRefresh}>
            Refresh
          </button>
        </legend>
        {apps.length === 0 ? (
          <p className="muted small">{NO_APPS_TEXT}</p>
        ) : (
          <div className="choice-list">
            {apps.map((app) => (
              <AppTile
                key={app.pid}
                app={app}
                icon={icons.get(app.pid)}
                level={appLevel(app.pid)}
                checked={chosenPid === app.pid}
                onSelect={() => onChoose(appSource(app.pid), app)}
              />
            ))}
          </div>
        )}
      </fieldset>
      <fieldset className="choice-group">
        <legend>Everything a speaker or headset plays</legend>
        <div className="choice-list">
          <ChoiceTile
            name="listen-to"
            checked={source === DEFAULT_OUTPUT}
            onSelect={() => onChoose(DEFAULT_OUTPUT)}
            title="Default output"
            detail={defaultOutput?.name ?? "Whatever Windows plays sound through"}
            trailing={
              <LevelMeter
                level={peakLevel(levels?.default_output ?? 0)}
                label="Default output level"
              />
            }
          />
          <ChoiceTile
            name="listen-to"
            checked={source === CALL_OUTPUT}
            onSelect={() => onChoose(CALL_OUTPUT)}
            title="Call audio"
            detail={
              callOutput
                ? `Communications device: ${callOutput.name}`
                : "The device Windows uses for calls"
            }
            trailing={
              <LevelMeter level={peakLevel(levels?.communications ?? 0)} label="Call audio level" />
            }
          />
        </div>
      </fieldset>
      <details className="choice-group specific-devices" open={specific || undefined}>
        <summary>A specific device ({outputs.length})</summary>
        <div className="choice-list">
          {savedMissing && (
            <ChoiceTile
              name="listen-to"
              checked
              onSelect={() => onChoose(source)}
              title="Saved device"
              detail="Not connected: Mirel uses the default until it's back"
            />
          )}
          {outputs.map((output) => (
            <ChoiceTile
              key={output.id}
              name="listen-to"
              checked={device === output.id}
              onSelect={() => onChoose(`out:${output.id}`)}
              title={output.name}
              detail={deviceDetail(output)}
              trailing={
                <LevelMeter level={outputLevel(output.id)} label={`${output.name} level`} />
              }
            />
          ))}
        </div>
      </details>
      <p className="muted small explanation" role="status">
        {sourceExplanation(source, apps)}
      </p>
    </div>
  );
}
