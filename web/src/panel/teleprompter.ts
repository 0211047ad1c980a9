// The reading view's settings in `mirel.teleprompter`, each kept within its range.
import { KEYS } from "../bridge";
import type { SettingsStore } from "../bridge";

export interface TeleprompterSettings {
  fontSize: number;
  width: number;
  speed: number;
}

export const TELEPROMPTER_RANGES: Record<keyof TeleprompterSettings, [number, number]> = {
  fontSize: [18, 48],
  width: [40, 100],
  speed: [5, 80],
};

export const TELEPROMPTER_DEFAULTS: TeleprompterSettings = { fontSize: 28, width: 70, speed: 20 };

export function clampSetting(name: keyof TeleprompterSettings, value: unknown): number {
  const [low, high] = TELEPROMPTER_RANGES[name];
  if (typeof value !== "number" || !Number.isFinite(value)) return TELEPROMPTER_DEFAULTS[name];
  return Math.min(high, Math.max(low, value));
}

export function readTeleprompter(store: Pick<SettingsStore, "getItem">): TeleprompterSettings {
  let stored: unknown;
  try {
    stored = JSON.parse(store.getItem(KEYS.teleprompter) ?? "null");
  } catch {
    return { ...TELEPROMPTER_DEFAULTS };
  }
  const record = stored && typeof stored === "object" ? (stored as Record<string, unknown>) : {};
  return {
    fontSize: clampSetting("fontSize", record.fontSize),
    width: clampSetting("width", record.width),
    speed: clampSetting("speed", record.speed),
  };
}

export function storeTeleprompter(
  store: Pick<SettingsStore, "setItem">,
  value: TeleprompterSettings,
): void {
  store.setItem(KEYS.teleprompter, JSON.stringify(value));
}
