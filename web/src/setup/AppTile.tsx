// One application holding audio: its icon (or initial), name, and whether it plays right now.
import { isPlaying } from "../capture/sources";
import type { AudioApp } from "../capture/types";
import { ChoiceTile } from "./ChoiceTile";
import { LevelMeter } from "./LevelMeter";

export function AppIcon({ app, icon }: { app: AudioApp; icon: string | undefined }) {
  if (icon) return <img className="app-icon" src={icon} alt="" width={24} height={24} />;
  const initial = app.name.trim().charAt(0).toUpperCase() || "?";
  return (
    <span className="app-icon placeholder" aria-hidden="true">
      {initial}
    </span>
  );
}

export function AppTile(props: {
  app: AudioApp;
  icon: string | undefined;
  level: number;
  checked: boolean;
  onSelect: () => void;
}) {
  const { app, icon, level, checked, onSelect } = props;
  return (
    <ChoiceTile
      name="listen-to"
      checked={checked}
      onSelect={onSelect}
      title={app.name}
      detail={isPlaying(app, level) ? "Playing sound" : "Quiet right now"}
      leading={<AppIcon app={app} icon={icon} />}
      trailing={<LevelMeter level={level} label={`${app.name} level`} />}
    />
  );
}
