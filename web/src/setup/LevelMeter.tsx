// Five bars lit by a 0–1 level (the picker's live peaks).
import { litBars } from "../capture/levels";

export function LevelMeter({ level, label }: { level: number; label: string }) {
  const bars = litBars(level);
  return (
    <span
      className="level-meter"
      role="meter"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={1}
      aria-valuenow={Math.round(level * 100) / 100}
    >
      {bars.map((lit, i) => (
        <span key={i} className={lit ? "level-bar lit" : "level-bar"} />
      ))}
    </span>
  );
}
